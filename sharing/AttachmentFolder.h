#pragma once
// The folder that holds a mail's photos while it is sent: made new for each mailing, open to this user alone,
// under $TMPDIR (else /tmp) and named "attach" and six random characters. It goes, with the files it holds,
// when the object does.
#include <string>

class AttachmentFolder
{
public:
    AttachmentFolder();
    ~AttachmentFolder();
    AttachmentFolder(const AttachmentFolder&) = delete;
    AttachmentFolder& operator=(const AttachmentFolder&) = delete;

    // Ends with '/'; empty when no folder could be made.
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};
