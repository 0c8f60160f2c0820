#pragma once
// Plays the operator at the index print dialog: once it is up, chooses the printer, the pages, the copies,
// the grid and the quality with the controls as a hand would, then presses OK or "Annulla". What the dialog
// showed when it came up is kept for the test.
#include "platform/ui/PrintDialogIds.h"
#include "station/dialogs/IndexPrintDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

class IndexPrintOperator
{
public:
    enum class Range
    {
        All,
        Pages,
        Selection
    };
    struct Answer
    {
        std::string printer = {};                // empty: the one the dialog offers
        std::optional<std::string> columns = {}; // typed over the edit's text
        std::optional<std::string> rows = {};
        std::optional<int> quality = {};
        Range range = Range::All;
        int from = 0, to = 0;
        std::optional<int> copies = {};
        bool ok = true;
        // Runs with the dialog up, before the answer (a printer that goes away).
        std::function<void(CIndexPrintDlg&)> before = {};
    };
    struct Seen
    {
        bool shown = false;
        std::string printer, columns, rows, from, to;
        int quality = -1;
        bool pagesEnabled = false;
    };

    explicit IndexPrintOperator(Answer answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_tick, &QTimer::timeout, [this] { Tick(); });
        m_tick.start(5);
    }

    Seen seen;

private:
    void Tick()
    {
        auto* dlg = qobject_cast<CIndexPrintDlg*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) return;
        m_tick.stop();
        using namespace PrintDialogIds;
        auto edit = [dlg](int id) { return dlg->GetDlgItem<QLineEdit>(id); };
        auto* combo = dlg->GetDlgItem<QComboBox>(Printer);
        seen.shown = true;
        seen.printer = combo->currentText().toStdString();
        seen.columns = edit(IndexPrintIds::Columns)->text().toStdString();
        seen.rows = edit(IndexPrintIds::Rows)->text().toStdString();
        seen.from = edit(FromPage)->text().toStdString();
        seen.to = edit(ToPage)->text().toStdString();
        seen.quality = dlg->GetDlgItem<QSlider>(IndexPrintIds::Quality)->value();
        seen.pagesEnabled = dlg->GetDlgItem<QRadioButton>(PageNumbers)->isEnabled();

        if (m_answer.before) m_answer.before(*dlg);
        if (!m_answer.printer.empty())
            combo->setCurrentIndex(combo->findText(QString::fromStdString(m_answer.printer)));
        auto type = [](QLineEdit* field, const std::string& text) {
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, QString::fromStdString(text));
        };
        if (m_answer.columns) type(edit(IndexPrintIds::Columns), *m_answer.columns);
        if (m_answer.rows) type(edit(IndexPrintIds::Rows), *m_answer.rows);
        if (m_answer.quality) dlg->GetDlgItem<QSlider>(IndexPrintIds::Quality)->setValue(*m_answer.quality);
        if (m_answer.copies) type(edit(Copies), std::to_string(*m_answer.copies));
        if (m_answer.range == Range::Pages) {
            type(edit(FromPage), std::to_string(m_answer.from));
            type(edit(ToPage), std::to_string(m_answer.to));
        }
        if (m_answer.range == Range::Selection)
            QTest::mouseClick(dlg->GetDlgItem<QRadioButton>(Selection), Qt::LeftButton);
        QTest::mouseClick(dlg->GetDlgItem<QPushButton>(m_answer.ok ? 1 : 2), Qt::LeftButton);
        // A refused OK leaves the dialog up: it is cancelled so that the test goes on.
        if (dlg->isVisible()) QTest::mouseClick(dlg->GetDlgItem<QPushButton>(2), Qt::LeftButton);
    }

    Answer m_answer;
    QTimer m_tick;
};
