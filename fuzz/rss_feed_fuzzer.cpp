// RSS documents from any server: refused or read, never more than the feed
// holds, and no headline that splits the ticker's line.

#include "fuzz_input.h"

#include "net/rss_feed.h"

#include <cstdlib>

using namespace kadrel;
using namespace kadrel::rss;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Feed feed = parseFeed(fuzz::bytesOf(data, size));
    for (const QString &line : feed.lines)
        for (QChar c : line)
            if (c == u'\n' || c == u'\r')
                std::abort();
    return 0;
}
