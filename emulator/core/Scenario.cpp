/*
 * Parses scenario text into a Scenario one line at a time. Each line is a keyword followed by
 * KEY=VALUE words, and '#' starts a comment. Settings splits the words into a map, each statement
 * parser takes the keys it knows, and CheckAllTaken rejects any that are left over. Parsers throw
 * invalid_argument. ParseScenario catches it, reports the first error with its line number, and
 * leaves the caller's scenario untouched.
 */
#include "Scenario.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace emulator {

namespace {

template <typename T>
T Choice(const std::map<std::string, T>& choices, const std::string& text, const std::string& key)
{
    // The key only names the setting in the error message.
    const auto found = choices.find(text);
    if (found == choices.end()) {
        throw std::invalid_argument("unknown " + key + " '" + text + "'");
    }
    return found->second;
}

// A statement's settings, taken one by one so that leftovers can be reported.
class Settings {
public:
    explicit Settings(std::istringstream& words)
    {
        std::string word;
        // The line is split on whitespace. A word with no '=' becomes a key with an empty value,
        // and a repeated key keeps its last value.
        while (words >> word) {
            const size_t equals = word.find('=');
            values_[word.substr(0, equals)] = equals == std::string::npos ? "" : word.substr(equals + 1);
        }
    }

    // The key is removed as it is returned, so a second Take of the same key finds nothing.
    std::optional<std::string> Take(const std::string& key)
    {
        const auto found = values_.find(key);
        if (found == values_.end()) {
            return std::nullopt;
        }
        std::string value = found->second;
        values_.erase(found);
        return value;
    }

    // Any value counts, so "never=no" still sets the flag.
    bool TakeFlag(const std::string& key) { return Take(key).has_value(); }

    std::optional<uint32_t> TakeNumber(const std::string& key)
    {
        const std::optional<std::string> text = Take(key);
        return text ? std::optional<uint32_t>(Number(*text, key)) : std::nullopt;
    }

    template <typename T>
    std::optional<T> TakeChoice(const std::string& key, const std::map<std::string, T>& choices)
    {
        const std::optional<std::string> text = Take(key);
        return text ? std::optional<T>(Choice(choices, *text, key)) : std::nullopt;
    }

    void CheckAllTaken() const
    {
        if (!values_.empty()) {
            // Only the alphabetically first leftover key is reported, since the map is ordered.
            throw std::invalid_argument("unknown setting '" + values_.begin()->first + "'");
        }
    }

    static uint32_t Number(const std::string& text, const std::string& key)
    {
        char* end = nullptr;
        // Base 0 reads a 0x prefix as hex, a leading 0 as octal, and anything else as decimal; for
        // example, "0x5265" gives 21093.
        const unsigned long value = std::strtoul(text.c_str(), &end, 0);
        // An empty text, or one with any trailing character such as "12k", is rejected.
        if (text.empty() || *end != '\0') {
            throw std::invalid_argument(key + " needs a number, not '" + text + "'");
        }
        return static_cast<uint32_t>(value);
    }

private:
    std::map<std::string, std::string> values_;
};

const std::map<std::string, bool> kYesNo = {{"yes", true}, {"no", false}};

const std::map<std::string, EndpointType> kEndpointTypes = {
    {"control", kControlEndpoint}, {"iso", kIsochronousEndpoint}, {"bulk", kBulkEndpoint}, {"int", kInterruptEndpoint}};

const std::map<std::string, EmuCall> kCalls = {
    {"get-class-devs", EMU_GET_CLASS_DEVS}, {"enum-interfaces", EMU_ENUM_INTERFACES},
    {"detail-size", EMU_DETAIL_SIZE},       {"detail", EMU_DETAIL},
    {"destroy-list", EMU_DESTROY_LIST},     {"initialize", EMU_INITIALIZE},
    {"free", EMU_FREE},                     {"get-descriptor", EMU_GET_DESCRIPTOR},
    {"query-interface", EMU_QUERY_INTERFACE}, {"query-pipe", EMU_QUERY_PIPE},
    {"set-policy", EMU_SET_POLICY},         {"read", EMU_READ},
    {"write", EMU_WRITE},                   {"wait", EMU_WAIT}};

const std::map<std::string, EmuItem> kItems = {
    {"none", EMU_ITEM_NONE},         {"command", EMU_ITEM_COMMAND}, {"reply", EMU_ITEM_REPLY},
    {"data-out", EMU_ITEM_DATA_OUT}, {"ack", EMU_ITEM_ACK},         {"data-in", EMU_ITEM_DATA_IN},
    {"other", EMU_ITEM_OTHER}};

const std::map<std::string, PipeRole> kRoles = {{"int-in", PipeRole::InterruptIn},
                                                {"int-out", PipeRole::InterruptOut},
                                                {"bulk-in", PipeRole::BulkIn},
                                                {"bulk-out", PipeRole::BulkOut}};

std::vector<Endpoint> ParseEndpoints(const std::string& list)
{
    std::vector<Endpoint> endpoints;
    std::istringstream items(list);
    std::string item;
    // Items are comma-separated TYPE:ADDRESS pairs. For example, "int:0x81,bulk:0x02" gives an
    // interrupt endpoint at 0x81 and a bulk one at 0x02. An empty item, as in "a,,b", throws
    // because it has no colon.
    while (std::getline(items, item, ',')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) {
            throw std::invalid_argument("endpoint '" + item + "' is not TYPE:ADDRESS");
        }
        endpoints.push_back({Choice(kEndpointTypes, item.substr(0, colon), "endpoint type"),
                             static_cast<uint8_t>(Settings::Number(item.substr(colon + 1), "endpoint"))});
    }
    return endpoints;
}

ToolConfig ParseTool(Settings& settings)
{
    ToolConfig tool;
    // An absent setting keeps the ToolConfig default; model sets the product ID.
    tool.productId = static_cast<uint16_t>(settings.TakeNumber("model").value_or(tool.productId));
    tool.vendorId = static_cast<uint16_t>(settings.TakeNumber("vendor").value_or(tool.vendorId));
    tool.flashSize = settings.TakeNumber("flash").value_or(tool.flashSize);
    // These settings fall back to fixed values here, not to the ToolConfig defaults.
    tool.answersSizeQuery = settings.TakeChoice("size-reply", kYesNo).value_or(true);
    // When absent, reportedSize stays empty, so the size query reports the real flash size.
    tool.reportedSize = settings.TakeNumber("reported-size");
    tool.beyondFlash = settings
                           .TakeChoice<BeyondFlash>("beyond-flash", {{"ack", BeyondFlash::Acknowledge},
                                                                     {"silent", BeyondFlash::Silent},
                                                                     {"refuse", BeyondFlash::Refuse}})
                           .value_or(tool.beyondFlash);
    // Endpoints that are given replace the default list as a whole.
    if (const std::optional<std::string> endpoints = settings.Take("endpoints")) {
        tool.endpoints = ParseEndpoints(*endpoints);
    }
    tool.pathKind = settings
                        .TakeChoice<PathKind>("path", {{"file", PathKind::File},
                                                       {"directory", PathKind::Directory},
                                                       {"missing", PathKind::Missing}})
                        .value_or(tool.pathKind);
    tool.pathLength = settings.TakeNumber("path-length").value_or(0);
    tool.pendingTransfers =
        settings.TakeChoice<bool>("completion", {{"immediate", false}, {"pending", true}}).value_or(false);
    tool.keepDownloads = settings.TakeChoice("keep-downloads", kYesNo).value_or(true);
    return tool;
}

// "N" is the N-th match only, "N.." the N-th and later, "N..M" N to M.
void ParseOccurrences(const std::string& text, FaultRule& rule)
{
    const size_t dots = text.find("..");
    // "3" gives matches 3 to 3; "2.." gives 2 up to the UINT32_MAX default left in place; "2..5"
    // gives 2 to 5. A missing first number, as in "..5", is rejected.
    rule.firstMatch = Settings::Number(text.substr(0, dots), "nth");
    if (dots == std::string::npos) {
        rule.lastMatch = rule.firstMatch;
    } else if (dots + 2 < text.size()) {
        rule.lastMatch = Settings::Number(text.substr(dots + 2), "nth");
    }
}

FaultRule ParseFault(Settings& settings)
{
    FaultRule rule;
    if (const std::optional<std::string> call = settings.Take("call")) {
        // call=transfer selects the read-or-write group instead of a single call.
        rule.matchTransfer = *call == "transfer";
        if (!rule.matchTransfer) {
            rule.call = Choice(kCalls, *call, "call");
        }
    }
    rule.tool = settings.TakeNumber("tool");
    if (const std::optional<std::string> pipe = settings.Take("pipe")) {
        // pipe takes either a role name such as "bulk-in" or a pipe number such as "2".
        const auto role = kRoles.find(*pipe);
        if (role != kRoles.end()) {
            rule.role = role->second;
        } else {
            rule.pipe = static_cast<int>(Settings::Number(*pipe, "pipe"));
        }
    }
    rule.index = settings.TakeNumber("index");
    rule.item = settings.TakeChoice("item", kItems);
    rule.code = settings.TakeNumber("code");
    rule.page = settings.TakeNumber("page");
    if (const std::optional<std::string> nth = settings.Take("nth")) {
        ParseOccurrences(*nth, rule);
    }
    FaultAction& action = rule.action;
    action.error = settings.TakeNumber("error");
    action.moved = settings.TakeNumber("moved");
    action.delayMs = settings.TakeNumber("delay");
    action.never = settings.TakeFlag("never");
    action.silent = settings.TakeFlag("silent");
    if (const std::optional<uint32_t> code = settings.TakeNumber("reply-code")) {
        // Only the low byte of reply-code is kept.
        action.replyCode = static_cast<uint8_t>(*code);
    }
    action.succeed = settings.TakeFlag("succeed");
    action.unplug = settings.TakeFlag("unplug");
    return rule;
}

std::string InFolder(const std::string& baseFolder, const std::string& path)
{
    // A colon as the second character, or a leading slash or backslash, counts as absolute.
    // Relative paths are joined to the scenario's folder: base "C:\s" with "out.bin" gives
    // "C:\s\out.bin".
    const bool absolute = (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
    return absolute || baseFolder.empty() ? path : baseFolder + "\\" + path;
}

std::string Required(Settings& settings, const std::string& key)
{
    std::optional<std::string> value = settings.Take(key);
    // An empty value, as from "file=" or a bare "file", counts as missing.
    if (!value || value->empty()) {
        throw std::invalid_argument("needs " + key + "=");
    }
    return *value;
}

void ParseStatement(const std::string& line, const std::string& baseFolder, Scenario& scenario)
{
    // Everything from the first '#' is dropped, so a blank or comment-only line adds nothing.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string keyword;
    if (!(words >> keyword)) {
        return;
    }
    Settings settings(words);
    if (keyword == "tool") {
        scenario.tools.push_back(ParseTool(settings));
    } else if (keyword == "flash") {
        // Loads go to tool 0 unless tool= names another.
        const int tool = static_cast<int>(settings.TakeNumber("tool").value_or(0));
        // The address is checked before the file, so a line missing both reports the address.
        const uint32_t address = Settings::Number(Required(settings, "address"), "address");
        scenario.loads.push_back({tool, address, InFolder(baseFolder, Required(settings, "file"))});
    } else if (keyword == "fault") {
        scenario.faults.push_back(ParseFault(settings));
    } else if (keyword == "trace") {
        // With "off" present, a file setting is left untaken, and CheckAllTaken rejects it as
        // unknown.
        if (settings.TakeFlag("off")) {
            scenario.traceOff = true;
        } else {
            scenario.traceFile = InFolder(baseFolder, Required(settings, "file"));
        }
    } else if (keyword == "downloads") {
        scenario.downloadsFolder = InFolder(baseFolder, Required(settings, "folder"));
    } else {
        throw std::invalid_argument("unknown statement '" + keyword + "'");
    }
    // This check runs after the statement has been added, but a throw still discards the whole
    // parse.
    settings.CheckAllTaken();
}

} // namespace

std::string ParseScenario(const std::string& text, const std::string& baseFolder, Scenario& scenario)
{
    // Parsing into a local means a failing line leaves the caller's scenario as it was.
    Scenario parsed;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        try {
            ParseStatement(line, baseFolder, parsed);
        } catch (const std::invalid_argument& problem) {
            return "line " + std::to_string(number) + ": " + problem.what();
        }
    }
    scenario = std::move(parsed);
    // An empty result means the parse succeeded.
    return "";
}

} // namespace emulator
