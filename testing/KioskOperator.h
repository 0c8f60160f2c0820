#pragma once
// Plays the operator in tests: answers each kiosk box on top with the answer given for its message, one tick
// after it appeared, and records when boxes open and close.
#include "station/dialogs/MessageBoxDlg.h"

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

    // Called for a box when it is first seen, before it is answered.
    std::function<void(const std::string&)> onOpen;
    std::vector<std::string> log;

private:
    void Tick()
    {
        auto* box = qobject_cast<CMessageBoxDlg*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        const std::string message = box->m_strMessage;
        if (m_open.insert(box).second) {
            log.push_back("open " + message);
            if (onOpen) onOpen(message);
            return;
        }
        log.push_back("close " + message);
        m_open.erase(box);
        box->done(m_answers.at(message));
    }

    std::map<std::string, int> m_answers;
    QTimer m_tick;
    std::set<CMessageBoxDlg*> m_open;
};
