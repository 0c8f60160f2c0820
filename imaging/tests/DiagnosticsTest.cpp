/*
 * Captures the text img_warning prints, and provokes library errors with and without the installed
 * handler.
 */
#include "imaging/ImageWarning.h"
#include "imaging/IplErrorHandler.h"
#include "platform/ipl/Ipl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ImgWarning, PrefixedMessageOnStandardOutput)
{
    testing::internal::CaptureStdout();
    img_warning("Can't open file %s\n", "a.jpg");
    // A long message must come out whole.
    img_warning("%s", std::string(3000, 'x').c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\n\nimg_warning : Can't open file a.jpg\n\n\nimg_warning : " + std::string(3000, 'x'));
}

TEST(IplErrorHandler, ClearsTheStatusSoNoErrorLingers)
{
    InstallIplErrorHandler();
    iplSet(nullptr, 0);
    EXPECT_EQ(iplGetErrStatus(), IPL_StsOk);
    // Returns the handler being replaced, so this line both checks the installation and undoes it;
    // the next error then stays in the status.
    EXPECT_EQ(iplRedirectError(nullptr), &IplErrorHandler);
    iplSet(nullptr, 0);
    EXPECT_EQ(iplGetErrStatus(), IPL_StsNullPtr);
    iplSetErrStatus(IPL_StsOk);
}

} // namespace
