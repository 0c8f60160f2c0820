/*
 * Builds the SCSI transport on the real /sys/ and /dev/ trees and passes its device access to the
 * kernel's sg driver. KernelSgSystem turns failed calls into negative errno values, which
 * SgIoTransport sorts into request statuses.
 */
#include "platform/scsi/CreateScsiTransport.h"

#include "platform/scsi/SgIoTransport.h"

#include <cerrno>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class KernelSgSystem : public ISgSystem
{
public:
    int Open(const std::string& path) override
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // A descriptor is never negative, so one int carries both outcomes: a missing node gives
        // -ENOENT.
        return fd >= 0 ? fd : -errno;
    }
    int Io(int fd, sg_io_hdr& header) override
    {
        int result;
        do
            result = ::ioctl(fd, SG_IO, &header);
        while (result < 0 && errno == EINTR);
        return result < 0 ? -errno : 0;
    }
    int GetScsiId(int fd, sg_scsi_id& id) override
    {
        return ::ioctl(fd, SG_GET_SCSI_ID, &id) < 0 ? -errno : 0;
    }
    void Close(int fd) override { ::close(fd); }
};

} // namespace

std::unique_ptr<IScsiTransport> CreateScsiTransport()
{
    return std::make_unique<SgIoTransport>("/sys/", "/dev/", std::make_unique<KernelSgSystem>());
}
