/*
 * Passes reports to the current thread's newest listener only; listeners form a stack through
 * m_previous.
 */
#include "imaging/RowsRead.h"

#include <utility>

namespace {

thread_local RowsReadListener* t_listener = nullptr;

} // namespace

RowsReadListener::RowsReadListener(Released released, Read read, Span span)
    : m_released(std::move(released)), m_read(std::move(read)), m_span(std::move(span)),
      m_previous(t_listener)
{
    t_listener = this;
}

RowsReadListener::~RowsReadListener()
{
    // Listeners must end in reverse order of creation, on their own thread.
    t_listener = m_previous;
}

void ReportImageReleased(const CImage& image)
{
    if (t_listener) t_listener->m_released(image);
}

void ReportRowsRead(const CImage& image, int rows, int height)
{
    if (t_listener) t_listener->m_read(image, rows, height);
}

void ReportRowSpanRead(const CImage& image, int first, int end, int height)
{
    // Span is optional, and calling an empty std::function would throw.
    if (t_listener && t_listener->m_span) t_listener->m_span(image, first, end, height);
}
