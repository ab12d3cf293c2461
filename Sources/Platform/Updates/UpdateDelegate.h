#pragma once

#include "Platform/Updates/UpdateError.h"
#include "Platform/Updates/UpdateItem.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>

namespace vi::platform::updates {

// What the engine tells its owner about a cycle, in this order, always on the GUI thread and
// never from inside an engine call.
class UpdateDelegate {
public:
    virtual ~UpdateDelegate() = default;
    // Asked when a cycle starts: the channels accepted beside the default one (such as "beta").
    virtual std::set<std::string> allowedChannels() { return {}; }
    virtual void didFinishLoadingFeed(std::size_t /*itemCount*/) {}
    virtual void didFindValidUpdate(const UpdateItem& /*item*/, SignatureStatus /*feedSignature*/) {}
    virtual void didNotFindUpdate(const std::string& /*message*/) {}
    virtual void didDownloadUpdate(const UpdateItem& /*item*/) {}
    virtual void failedToDownloadUpdate(const UpdateItem& /*item*/, const UpdateError& /*error*/) {}
    virtual void didExtractUpdate(const UpdateItem& /*item*/) {}
    virtual void willInstallUpdateOnQuit(const UpdateItem& /*item*/) {}
    virtual void didAbortWithError(const UpdateError& /*error*/) {}
    // Every cycle ends with this; `error` is none when it ended well (also when nothing was found).
    virtual void didFinishUpdateCycle(bool /*userInitiated*/, const std::optional<UpdateError>& /*error*/) {}
};

} // namespace vi::platform::updates
