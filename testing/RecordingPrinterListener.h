#pragma once
// A printer listener for driver tests: it records every notice and question and answers the questions from
// a list (no once the list is empty), running a hook first, as an operator who fixes the printer would.
#include "printing/PrinterListener.h"

#include <functional>
#include <string>
#include <vector>

class RecordingPrinterListener : public IPrinterListener
{
public:
    struct Report
    {
        bool question;
        std::string text;
        int code;
        bool operator==(const Report&) const = default;
    };

    void Notify(const std::string& text, int code, int, int) override
    {
        reports.push_back({false, text, code});
    }
    BOOL Ask(const std::string& text, int code, int, int) override
    {
        reports.push_back({true, text, code});
        if (onAsk) onAsk();
        if (answers.empty()) return FALSE;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::vector<Report> reports;
    std::vector<bool> answers;
    std::function<void()> onAsk;
};
