#include "testing/TestApp.h"

TestApp::TestApp() : m_app(m_folder.Path() + "fotopiazza.ini") {}
