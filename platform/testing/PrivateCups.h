#pragma once
// The tests' private CUPS scheduler (tools/test-cups, the ctest fixture "cups"): this process's CUPS clients
// are pointed at it, never at the machine's own scheduler. Without it the tests that need it are skipped,
// or fail in CI.
#include <QImage>
#include <string>

class PrivateCups
{
public:
    PrivateCups();

    bool Available() const { return m_why.empty(); }
    // Why the scheduler is not there.
    const std::string& Why() const { return m_why; }
    static bool Required();
    // The folder the queues print into.
    const std::string& OutFolder() const { return m_out; }
    // Runs a shell command with this scheduler's CUPS_SERVER; its standard output, and its exit status.
    std::string Run(const std::string& command, int* status = nullptr) const;
    // pdfinfo's report of a PDF the queues made, and its first page drawn at the queues' 50 dpi (null when it
    // cannot be read).
    std::string PdfInfo(const std::string& pdf) const;
    QImage RenderPdf(const std::string& pdf) const;
    // Whether the pixel is plainly red, as the tests draw their pictures.
    static bool IsRed(const QImage& page, int x, int y);

private:
    std::string m_why;
    std::string m_server;
    std::string m_out;
};
