/*
 * Checks how printer objects are made from a class name: a name is looked up in a registry of
 * factories, and the factory's object is handed back through a reference. Failures are told to the
 * operator in a message box, which the fixture catches and records in place of showing it. The
 * registry outlives a single test, so each test takes out the names it adds.
 */
#include "printing/PrinterClasses.h"

#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Returns a type other than the base class's 0, so a test can tell which class was created.
class TestPrinter : public CSCSIPrt
{
public:
    DWORD GetType() override { return kPrinterSonyUP; }
};

class PrinterClassesTest : public ::testing::Test
{
protected:
    PrinterClassesTest()
    {
        fp::ui::SetMessageBoxHandler([this](const std::string& text, const std::string& caption, UINT) {
            m_boxes.push_back(text);
            m_captions.push_back(caption);
            return IDOK;
        });
    }
    // The handler captures this fixture, so it must be removed before the fixture is gone.
    ~PrinterClassesTest() override { fp::ui::SetMessageBoxHandler({}); }

    std::vector<std::string> m_boxes;
    std::vector<std::string> m_captions;
};

TEST_F(PrinterClassesTest, KnownNameCreatesItsClassWithoutAMessage)
{
    std::unique_ptr<CSCSIPrt> object;
    ASSERT_TRUE(CreateObjectByName("CSCSIPrt", object));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetType(), 0u);

    RegisterPrinterClass("CTestPrinter", [] { return std::make_unique<TestPrinter>(); });
    ASSERT_TRUE(CreateObjectByName("CTestPrinter", object));
    EXPECT_EQ(object->GetType(), kPrinterSonyUP);
    // An empty factory takes the name out again; the next test expects it to be unknown.
    RegisterPrinterClass("CTestPrinter", {});
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(PrinterClassesTest, UnknownNameIsAConfigurationError)
{
    // Names compare exactly, and a driver that is not built is not a class.
    for (const char* name : {"CKodak8650", "cscsiprt", "CSCSIPrt ", "", "CTestPrinter"}) {
        // Starts with an object in place, to show that a failed call clears it.
        std::unique_ptr<CSCSIPrt> object = std::make_unique<CSCSIPrt>();
        EXPECT_FALSE(CreateObjectByName(name, object)) << name;
        EXPECT_EQ(object, nullptr);
    }
    ASSERT_EQ(m_boxes.size(), 5u);
    EXPECT_EQ(m_boxes[0],
              "Configuration error: Cannot find runtime class 'CKodak8650'. Please add the file with "
              "this class to the project or add DECLARE_SERIAL/IMPLEMENT_SERIAL to the class");
    EXPECT_EQ(m_captions[0], "FOTO PIAZZA");
}

TEST_F(PrinterClassesTest, ClassThatCannotBeMadeIsAnInternalError)
{
    RegisterPrinterClass("CNull", [] { return std::unique_ptr<CSCSIPrt>(); });
    // The exception must not leave CreateObjectByName; it ends in the same message as a null
    // result.
    RegisterPrinterClass("CThrows", []() -> std::unique_ptr<CSCSIPrt> { throw std::bad_alloc(); });
    for (const char* name : {"CNull", "CThrows"}) {
        std::unique_ptr<CSCSIPrt> object;
        EXPECT_FALSE(CreateObjectByName(name, object));
        EXPECT_EQ(object, nullptr);
    }
    RegisterPrinterClass("CNull", {});
    RegisterPrinterClass("CThrows", {});
    EXPECT_EQ(m_boxes,
              (std::vector<std::string>{"Internal error: Cannot instantiate object for runtime class 'CNull'",
                                        "Internal error: Cannot instantiate object for runtime class "
                                        "'CThrows'"}));
}

} // namespace
