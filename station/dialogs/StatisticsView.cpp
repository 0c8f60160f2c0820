#include "station/dialogs/StatisticsView.h"

#include "archive/DatabaseAccess.h"
#include "archive/FotoSet.h"
#include "archive/StorySet.h"
#include "resources/Bitmaps.h"
#include "station/dialogs/DayRange.h"

#include <QBitmap>
#include <QPixmap>

#include <cstdio>

namespace {

constexpr char kAllEvents[] = "TUTTI GLI EVENTI";
constexpr char kNoEvent[] = "NO EVENTO";
constexpr int kImageWidth = 16;

double Percent(long photos, long prints)
{
    return photos ? double(prints) * 100.0 / double(photos) : 0.0;
}

std::string EventName(const std::string& event)
{
    const std::size_t end = event.find_last_not_of(' ');
    return end == std::string::npos ? kNoEvent : event.substr(0, end + 1);
}

// The bitmap cut into images 16 pixels wide, magenta transparent.
std::vector<QPixmap> TreeImages()
{
    const QImage strip = fp::res::LoadBitmapResource(fp::res::kTreeImagesBitmap);
    std::vector<QPixmap> images;
    for (int x = 0; x + kImageWidth <= strip.width(); x += kImageWidth) {
        QPixmap image = QPixmap::fromImage(strip.copy(x, 0, kImageWidth, strip.height()));
        image.setMask(image.createMaskFromColor(QColor(255, 0, 255)));
        images.push_back(image);
    }
    return images;
}

// The photos and prints counted for one row of the tree.
struct Counts
{
    long photos = 0;
    long prints = 0;

    void Add(long position)
    {
        ++photos;
        prints += position;
    }
};

} // namespace

std::string StatisticsItemText(const std::string& name, long photos, long prints)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\t%ld\t%ld\t%6.2f", photos, prints, Percent(photos, prints));
    return name + numbers;
}

void CStatisticsView::OnInitialUpdate()
{
    CColumnTreeView::OnInitialUpdate();
    CColumnTreeCtrl& tree = *GetTreeCtrl();
    tree.setRootIsDecorated(true);
    tree.setItemsExpandable(true);
    tree.SetImageList(TreeImages());
    InsertColumn(0, "Evento/Operatore", 180);
    InsertColumn(1, "Scatti", 100);
    InsertColumn(2, "Stampe", 100);
    InsertColumn(3, "%", 60);
    ReadColumnWidths();
}

void CStatisticsView::Refresh(const COleDateTime& start, const COleDateTime& end)
{
    CColumnTreeCtrl& tree = *GetTreeCtrl();
    // 1. Every item goes.
    tree.clear();

    // 2. From the start day's midnight up to the midnight after the end day.
    const DayRangeFilter range = MakeDayRangeFilter(start, end);

    CFotoSet set;
    RunDbOperation(set, [&] {
        // 3. By event and operator.
        set.m_strFilter = range.Joined();
        set.m_strSort = "[EVENTO],[OPERATORE]";
        set.Open();
        // 4. The pictures imported in the range.
        const LONG imported = CStorySet().SumImported(range.from, range.to);

        // 5. First pass: an item per event, and under it one per operator.
        QTreeWidgetItem* eventItem = nullptr;
        std::string event, operatorName, eventName;
        Counts eventCounts, operatorCounts;
        const auto insertOperator = [&](QTreeWidgetItem* under) {
            tree.InsertItem(StatisticsItemText(operatorName, operatorCounts.photos, operatorCounts.prints),
                            kOperatorImage, under);
        };
        const auto closeEvent = [&] {
            CColumnTreeCtrl::SetItemText(
                eventItem, StatisticsItemText(eventName, eventCounts.photos, eventCounts.prints));
            insertOperator(eventItem);
        };
        for (; !set.IsEOF(); set.MoveNext()) {
            if (!eventItem || set.m_EVENTO != event) {
                if (eventItem) closeEvent();
                eventName = EventName(set.m_EVENTO);
                eventItem = tree.InsertItem(StatisticsItemText(eventName, 0, 0), kEventImage);
                event = set.m_EVENTO;
                operatorName = set.m_OPERATORE;
                // The operator's counts start again with the event too: the first operator of the next
                // event would otherwise carry the last one's photos.
                eventCounts = {};
                operatorCounts = {};
            } else if (set.m_OPERATORE != operatorName) {
                if (operatorCounts.photos) insertOperator(eventItem);
                operatorCounts = {};
                operatorName = set.m_OPERATORE;
            }
            eventCounts.Add(set.m_POSIZIONE);
            operatorCounts.Add(set.m_POSIZIONE);
        }
        if (eventItem) closeEvent();

        // 6. By operator.
        set.Close();
        set.m_strSort = "[OPERATORE]";
        set.Open();

        // 7. The all-events item first.
        QTreeWidgetItem* allItem =
            tree.InsertItem(std::string(kAllEvents) + "\t0/0\t0", kEventImage, nullptr, true);

        // 8. Second pass, from a clean operator: one left over from the first pass would be counted again.
        operatorName.clear();
        operatorCounts = {};
        Counts totals;
        bool rows = false;
        for (; !set.IsEOF(); set.MoveNext()) {
            if (operatorCounts.photos && set.m_OPERATORE != operatorName) {
                insertOperator(allItem);
                operatorCounts = {};
            }
            operatorName = set.m_OPERATORE;
            operatorCounts.Add(set.m_POSIZIONE);
            totals.Add(set.m_POSIZIONE);
            rows = true;
        }
        if (rows) {
            char text[128];
            std::snprintf(text, sizeof text, "%s\t%ld/%ld\t%ld\t%6.2f", kAllEvents, totals.photos,
                          long(imported), totals.prints, Percent(totals.photos, totals.prints));
            CColumnTreeCtrl::SetItemText(allItem, text);
            insertOperator(allItem);
        }
        // 9.
        set.Close();
    });
}
