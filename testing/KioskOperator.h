#pragma once
// Plays the operator in tests: answers each kiosk box or spooler window on top with the answer given for its
// message, one tick after it appeared, and records when they open and close; one whose message it has no
// answer for is left to the test.
#include "station/dialogs/MessageBoxDlg.h"
#include "station/dialogs/SpoolerWindow.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class KioskOperator
{
public:
    explicit KioskOperator(std::map<std::string, int> answers) : m_answers(std::move(answers))
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
        m_tick.start(5);
    }

    // Called for a window when it is first seen, before it is answered.
    std::function<void(const std::string&)> onOpen;
    std::vector<std::string> log;

private:
    void Tick()
    {
        QWidget* top = QApplication::activeModalWidget();
        std::string message;
        if (auto* box = qobject_cast<CMessageBoxDlg*>(top))
            message = box->m_strMessage;
        else if (auto* window = qobject_cast<SpoolerWindow*>(top))
            message = WithoutCarriageReturns(window->m_strText);
        else
            return;
        auto* box = static_cast<QDialog*>(top);
        if (!box->isVisible()) return;
        if (m_open.insert(box).second) {
            log.push_back("open " + message);
            if (onOpen) onOpen(message);
            return;
        }
        // A window without an answer here is the test's own to close (it may be slow to do so on a loaded
        // machine); throwing out of a timer would tear the event loop down under it.
        const auto answer = m_answers.find(message);
        if (answer == m_answers.end()) return;
        log.push_back("close " + message);
        m_open.erase(box);
        box->done(answer->second);
    }

    // The spooler window keeps a carriage return before each line feed.
    static std::string WithoutCarriageReturns(std::string text)
    {
        std::erase(text, '\r');
        return text;
    }

    std::map<std::string, int> m_answers;
    QTimer m_tick;
    std::set<QDialog*> m_open;
};
