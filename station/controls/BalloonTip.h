#pragma once
// CBalloonTip: the station's tooltip. After the cursor has rested on a registered control (a tool) for a
// moment it shows a small topmost window below the cursor with a fixed text or one asked from the owner, and
// hides it when the cursor moves on, a key or button is pressed, or its time runs out. It takes neither focus
// nor activation; the owner passes it the mouse and key events.
#include "platform/win/WinTypes.h"

#include <QBasicTimer>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The text of a tool whose text the owner gives when the tip is shown.
inline const char* const LPSTR_TEXTCALLBACK = reinterpret_cast<const char*>(-1);
constexpr UINT kBalloonToolInfoSize = 56;
// Delay kinds.
constexpr int TTDT_AUTOPOP = 2;
constexpr int TTDT_INITIAL = 3;
// The colour that stands for the system's tooltip colour.
constexpr COLORREF kBalloonSystemColor = 0xFF000000;

struct BalloonToolInfo
{
    UINT cbSize = kBalloonToolInfoSize;
    UINT uFlags = 0;
    QWidget* hwnd = nullptr;
    UINT uId = 0;
    RECT rect = {}; // in the tip's parent's client coordinates
    const void* hinst = nullptr;
    bool bCallback = false; // the text is asked from the owner
    std::string strText;
    intptr_t lParam = 0;
    int nWidth = 0; // 0: as wide as the text's longest line
    COLORREF crText = kBalloonSystemColor;
    COLORREF crBk = kBalloonSystemColor;
};

// Where the tip finds the cursor and the screen it stands on; tests put a fake in its place.
class BalloonScreen
{
public:
    virtual ~BalloonScreen() = default;
    virtual QPoint CursorPos() const;
    virtual QRect ScreenRect(QPoint point) const;
};

class CBalloonTip : public QWidget
{
public:
    // Asks the owner for a callback tool's text: the tool's id and window. The answer is cut to the 79
    // characters that the notification's buffer holds.
    using NeedText = std::function<std::string(UINT id, QWidget* tool)>;

    CBalloonTip();
    ~CBalloonTip() override;

    BOOL Create(QWidget* pParent);
    void SetNeedText(NeedText needText) { m_needText = std::move(needText); }
    void SetScreen(std::unique_ptr<BalloonScreen> screen) { m_screen = std::move(screen); }

    // pRect in the tool's own client coordinates; none: the tool's whole rectangle.
    BOOL AddTool(QWidget* pWnd, const char* lpszText, const RECT* pRect = nullptr, UINT nIDTool = 0);
    BOOL AddTool(QWidget* pWnd, UINT nIDText, const RECT* pRect = nullptr, UINT nIDTool = 0);
    void RelayEvent(QEvent* event);
    void DelTool(QWidget* pWnd, UINT nIDTool = 0);
    void GetText(std::string& str, QWidget* pWnd, UINT nIDTool = 0) const;
    BOOL GetToolInfo(BalloonToolInfo& info, QWidget* pWnd, UINT nIDTool = 0) const;
    void SetToolInfo(const BalloonToolInfo& info);
    // The point in the parent's client coordinates.
    BOOL HitTest(QWidget* pWnd, QPoint pt, BalloonToolInfo* pInfo) const;

    RECT GetMargin() const { return m_rcMargins; }
    void SetMargin(const RECT& rect) { m_rcMargins = rect; }
    int GetDelayTime(int nDuration) const;
    void SetDelayTime(int nDuration, int nTime);
    int GetDefaultWidth() const { return m_nDefaultWidth; }
    void SetDefaultWidth(int nWidth);
    COLORREF GetDefaultBkColor() const { return m_crBk; }
    void SetDefaultBkColor(COLORREF color);
    COLORREF GetDefaultTextColor() const { return m_crText; }
    void SetDefaultTextColor(COLORREF color);
    void SetTipFont(const QFont* pFont);
    QFont GetTipFont() const { return m_font; }

    // The size of the tip for that text and width, from 0,0.
    virtual RECT CalcTextSize(const std::string& text, int nWidth) const;
    // The screen rectangle of a tip of that size shown for the tool at the point.
    virtual RECT CalcWindowRect(QPoint point, const BalloonToolInfo& tool, const RECT& size) const;

    BOOL IsTwoPage() const { return m_bTwoPage; }
    BOOL IsSecondPage() const { return m_bSecondPage; }
    // The text on show: the page shown of a two-page text.
    const std::string& ShownText() const { return m_strShown; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Tool;
    Tool* ToolFromPoint(QPoint screen) const;
    bool OverTip(QPoint screen) const;
    bool InCurrent(QPoint screen) const;
    void Hide();
    void Show(QPoint point, bool bSecondPage);
    std::string ToolText(const Tool& tool) const;
    void UseSystemFont();

    QWidget* m_pParent = nullptr;
    RECT m_rcMargins = {2, 2, 3, 3};
    int m_nDefaultWidth = 0;
    QPoint m_ptOffset = {0, 20};
    QFont m_font;
    UINT m_nDrawFlags = 0xA50; // no prefix, external leading, expand tabs, word break
    BOOL m_bSystemFont = TRUE;
    Tool* m_pCurrent = nullptr;
    int m_nPollTime = 500;
    int m_nAutoPop = 5000;
    int m_nElapsed = 0;
    int m_nInitial = 500;
    BOOL m_bHidden = FALSE;
    BOOL m_bTwoPage = FALSE;
    BOOL m_bSecondPage = FALSE;
    COLORREF m_crBk = kBalloonSystemColor;
    COLORREF m_crText = kBalloonSystemColor;
    QPointer<QWidget> m_hWndFocus;
    std::vector<std::unique_ptr<Tool>> m_tools;

    QBasicTimer m_timerInitial; // timer 1
    QBasicTimer m_timerPoll;    // timer 2
    NeedText m_needText;
    std::unique_ptr<BalloonScreen> m_screen;
    std::string m_strShown;
    std::string m_strOtherPage;
};
