#pragma once
// Real scanners and cameras through SANE, as data sources of the source manager. Enabling the source scans
// on a thread of its own: one page, or with a document feeder every page until it is empty; then the source
// posts MSG_XFERREADY, hands the pages out by memory or native transfer, and asks to be closed after the last
// one (or at once, with no page, when the scan failed).
#include "platform/twain/TwainSource.h"

#include <string>
#include <vector>

// Every device SANE finds now, as sources named by their SANE device names.
std::vector<TwainSourceEntry> ListSaneSources();
// The source of one SANE device; null when it does not open.
std::unique_ptr<TwainSource> OpenSaneSource(const std::string& deviceName);
