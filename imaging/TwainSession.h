#pragma once
// CTwainSession: one scanner or camera session through the source manager, in the protocol's states 1 to 7:
// loading and opening the manager, choosing, opening and enabling the source, passing the window's events to
// it, and transferring the acquired pictures into CImage objects. A deriving class says which image to fill
// next and what to do with each one filled.
#include "platform/twain/Twain.h"
#include "platform/win/WinTypes.h"

class CImage;

class CTwainSession
{
public:
    CTwainSession();
    // Closes the source and the manager and unloads it.
    ~CTwainSession();
    CTwainSession(const CTwainSession&) = delete;
    CTwainSession& operator=(const CTwainSession&) = delete;

    // TRUE when a source manager is there; looked for once.
    static BOOL IsAvailable();

    int GetState() const { return m_nState; }
    void SetState(int nState);
    void SetParentWindow(TW_HWND pWnd) { m_pParentWnd = pWnd; }
    // The given window, else the one set, else the application's.
    TW_HWND GetParentWindow(TW_HWND pWnd) const;

    BOOL LoadSourceManager();
    BOOL OpenSourceManager(TW_HWND pWnd);
    BOOL OpenSource();
    BOOL EnableSource(TW_HWND pWnd);
    BOOL DisableSource();
    BOOL CloseSource();
    BOOL CloseSourceManager(TW_HWND pWnd);
    BOOL UnloadSourceManager();
    BOOL EndTransfer();
    BOOL CancelTransfers();
    BOOL DropToState(int nState, TW_HWND pWnd);
    BOOL SetTransferMechanism(TW_UINT16 nMechanism);

    // The operator chooses the default source; TRUE when a source was chosen.
    BOOL SelectSource(TW_HWND pWnd);
    // Opens and enables the source with that transfer mechanism; the pictures arrive later, through
    // ProcessMessage. FALSE, back in the state it started from, when a step failed.
    BOOL Acquire(TW_UINT16 nMechanism, TW_HWND pWnd);
    // TRUE when the event (a QEvent) was the source's and has been handled.
    BOOL ProcessMessage(void* pMsg);

    BOOL CallSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData);
    BOOL CallDsm(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData);

    TW_UINT16 GetLastReturnCode() const { return m_nReturnCode; }
    TW_UINT16 GetMechanism() const { return m_nMechanism; }
    const TW_IDENTITY& GetAppIdentity() const { return m_appIdentity; }
    const TW_PENDINGXFERS& GetPendingTransfers() const { return m_pendingXfers; }

protected:
    virtual void TransferImages(void* pMsg);
    virtual void OnCloseRequest();
    // The image the next transfer fills; null stops the transfers.
    virtual CImage* GetTargetImage() = 0;
    virtual void OnImageDone(BOOL bSuccess) = 0;
    virtual void OnStateChanged(int nState);
    // 0 the manager did not open, 1 the source did not open, 2 the source was not enabled.
    virtual void OnAcquireFailed(int nStep);

    BOOL TransferNative(CImage& target);
    BOOL TransferFile(CImage& target);
    BOOL TransferMemory(CImage& target);

    int m_nState = 1;
    int m_nSavedState = 1;
    TW_IDENTITY m_appIdentity;
    TW_UINT16 m_nReturnCode = TWRC_SUCCESS;
    TW_UINT16 m_nMechanism = TWSX_NATIVE;
    TW_USERINTERFACE m_userInterface = {};
    TW_BOOL m_bShowUI = 1;
    TW_PENDINGXFERS m_pendingXfers = {};
    TW_HWND m_pParentWnd = nullptr;

private:
    // The state a successful or failed call leaves the session in.
    void FollowReturnCode(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, void* pData);
};

// One row of a memory transfer as whole bytes: 1- and 4-bit samples one byte each, wider rows as they are.
void UnpackTwainRow(const BYTE* src, BYTE* dst, int width, int bitsPerPixel);
