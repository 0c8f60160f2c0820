/*
 * Finds the scheduler through a small KEY=value file and runs command-line tools against it. The
 * constructor either fills in the server and the output folder or leaves a reason, and a non-empty
 * reason is what marks the object unavailable. The PDF helpers all go through Run, which puts the
 * server's name in front of the command and hands it to the shell.
 */
#include "platform/testing/PrivateCups.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

PrivateCups::PrivateCups()
{
    const std::string state = FP_CUPS_STATE;
    std::ifstream env(state + "/cups.env");
    for (std::string line; std::getline(env, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "FP_CUPS_SERVER") m_server = value;
        if (key == "FP_CUPS_OUT") m_out = value;
    }
    if (m_server.empty()) {
        std::ifstream why(state + "/unavailable");
        std::stringstream text;
        text << why.rdbuf();
        m_why = "no test CUPS scheduler (tools/test-cups start " + state + ")" +
                (text.str().empty() ? "" : ": " + text.str());
        return;
    }
    // Before any CUPS call of this process: the clients read it once.
    setenv("CUPS_SERVER", m_server.c_str(), 1);
}

bool PrivateCups::Required()
{
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string PrivateCups::Run(const std::string& command, int* status) const
{
    std::string out;
    FILE* p = popen(("CUPS_SERVER='" + m_server + "' " + command).c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    const int rc = pclose(p);
    // A command ended by a signal has no exit code and is reported as -1.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string PrivateCups::PdfInfo(const std::string& pdf) const
{
    return Run("pdfinfo '" + pdf + "' 2>/dev/null");
}

QImage PrivateCups::RenderPdf(const std::string& pdf) const
{
    int status = 0;
    // pdftoppm adds the ".png" itself, so a.pdf is drawn into a.pdf.png beside it; -singlefile
    // keeps a page number out of the name.
    Run("pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + pdf + "' 2>/dev/null", &status);
    return status == 0 ? QImage(QString::fromStdString(pdf + ".png")) : QImage();
}

bool PrivateCups::IsRed(const QImage& page, int x, int y)
{
    const QColor c = page.pixelColor(x, y);
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}
