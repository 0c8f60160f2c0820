#pragma once
// The operator as a card import reaches it from the scanner's thread: the main sheet's message box and event
// selector, waited for until answered.
#include "platform/win/WinTypes.h"

#include <string>

class ICardOperator
{
public:
    virtual ~ICardOperator() = default;

    // type 0 an OK button; timeout in seconds, 0 for none.
    virtual int ShowMessageBox(const std::string& title, const std::string& message, DWORD type,
                               LONG timeout) = 0;
    // The event and the operator come back as the selector leaves them.
    virtual int ShowEventSelector(const std::string& title, const std::string& message, std::string& event,
                                  std::string& operatorName, DWORD flags) = 0;
};

// The main sheet's requests; 0, with nothing shown, while there is no main sheet.
class MainSheetOperator : public ICardOperator
{
public:
    int ShowMessageBox(const std::string& title, const std::string& message, DWORD type,
                       LONG timeout) override;
    int ShowEventSelector(const std::string& title, const std::string& message, std::string& event,
                          std::string& operatorName, DWORD flags) override;
};
