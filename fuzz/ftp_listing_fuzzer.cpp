// NLST listings from any FTP server: the names taken from it, and the check
// that keeps a name from leaving the local folder.

#include "fuzz_input.h"

#include "common/error.h"
#include "net/ftp_client.h"

#include <cstdlib>

using namespace kadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList names;
    try {
        names = FtpClient::namesOf(fuzz::bytesOf(data, size), QStringLiteral("/"));
    } catch (const Error &) {
        return 0;
    }
    for (const QString &name : names)
        if (FtpClient::isSafeName(name) && (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String("..")))
            std::abort();
    return 0;
}
