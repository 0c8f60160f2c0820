#pragma once
// Keeps the kiosk's keyboard grab while the application runs: the toolkit gives the grab up on its connection
// whenever one of its popups (a drop-down list) closes, and a grab refused at start (another program held the
// keyboard) must be tried again.
#include <functional>
#include <memory>

class QObject;

// Calls `grab` (true when the grab is held) after every popup of the application hides, whenever one of its
// windows gets the focus or the application becomes active, and every half second while it is refused
// (starting at once unless `grabbed`). It does so while the returned object lives.
std::unique_ptr<QObject> KeepKeyboardGrab(std::function<bool()> grab, bool grabbed);
