#pragma once
// Printers for the tests of the pool and the spooler, put in place of a driver class for as long as the
// object lives: each address holds a device the test switches on and off, loads with a paper and lets print.
// A device answers only while it is on, prints only a sheet with pixels while it is locked for a job, and
// records every setup and print in the order it came.
#include "printing/SCSIPrt.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct ScriptedPrint
{
    int copies = 0; // as set up before the print
    int laminate = -1;
    int width = 0;
    int height = 0;
    int scaleMode = -1;
    int mirror = 0;
    // The sheet's pixel (B, G, R) at the middle of its lower and of its upper half, rows counted from the
    // bottom.
    COLORREF lower = 0;
    COLORREF upper = 0;
    // The pixel at the middle of each quarter of the sheet: lower left, lower right, upper left, upper right.
    COLORREF quarters[4] = {};
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
    // From the last question for the paper (a job's first step) to this print: the job's render.
    std::chrono::steady_clock::duration sinceMedia{};
};

struct ScriptedDevice
{
    std::string name = "SCRIPTED 1";
    MediaCode paper = 1;
    int widthPixels = 120;
    int heightPixels = 80;
    bool on = true;
    std::chrono::milliseconds printTime{0};
    // The copies a print reports; by default those set up. It may throw, as a broken job does.
    std::function<int(const ScriptedPrint&)> result;
    // Called, under the lock, at each question for the paper; it may throw, as a lost status does.
    std::function<void()> onMedia;
    // Called, under the lock, at each setup for a print (only a job sets up); it may throw.
    std::function<void()> onSetup;
    // Each print attempt takes the first of these and fails with it: nothing comes out, and the driver asks
    // its listener whether to try again ("...\nSi vuole ritentare", code -5). A no ends the print with no
    // copies.
    std::vector<std::string> failures;
    std::vector<ScriptedPrint> prints;
    // The sheets of prints that failed and were not tried again.
    std::vector<ScriptedPrint> abandoned;
    std::chrono::steady_clock::time_point lastMedia;
    int refused = 0; // prints refused: unlocked, switched off or an empty sheet
};

class ScriptedPrinters
{
public:
    explicit ScriptedPrinters(std::string className = "CKodak8650");
    ~ScriptedPrinters();
    ScriptedPrinters(const ScriptedPrinters&) = delete;
    ScriptedPrinters& operator=(const ScriptedPrinters&) = delete;

    // A device at the address, switched on; the reference stays valid. Change it under Lock().
    ScriptedDevice& Add(int adapter, int target);
    void Switch(int adapter, int target, bool on);
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_mutex); }
    std::vector<ScriptedPrint> Prints(int adapter, int target);
    // Every print of every device.
    std::vector<ScriptedPrint> AllPrints();
    // Called when a print starts and when it ends, outside the lock.
    std::function<void(int adapter, int target, bool started)> onPrint;

private:
    friend class ScriptedPrinter;
    ScriptedDevice* Find(int adapter, int target);

    const std::string m_className;
    std::mutex m_mutex;
    std::map<std::pair<int, int>, ScriptedDevice> m_devices;
};
