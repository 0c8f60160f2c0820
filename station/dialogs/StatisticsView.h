#pragma once
// The statistics table: for a range of days, the photos archived and the prints queued of them, per event
// and within each event per operator, and over all events per operator.
#include "platform/win/OleDateTime.h"
#include "station/controls/ColumnTreeView.h"

// The item text of a row: name, photos, prints and the prints per hundred photos.
std::string StatisticsItemText(const std::string& name, long photos, long prints);

class CStatisticsView : public CColumnTreeView
{
    Q_OBJECT

public:
    static constexpr int kEventImage = 0;
    static constexpr int kOperatorImage = 1;

    using CColumnTreeView::CColumnTreeView;

    void OnInitialUpdate() override;
    // Rebuilds the tree; a date that is not valid leaves its bound out.
    void Refresh(const COleDateTime& start, const COleDateTime& end);
};
