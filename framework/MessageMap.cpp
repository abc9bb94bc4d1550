/*
 * Dispatches a message by searching the object's most derived table first, then each base table in
 * turn, and calling the first matching entry's handler.
 */
#include "MessageMap.h"

namespace {

bool Matches(const AfxMessageMapEntry& entry, UINT message, WPARAM wParam)
{
    if (entry.message != message)
        return false;
    if (message != WM_COMMAND)
        return true;
    // ON_COMMAND entries carry code 0, so they match only WM_COMMAND messages whose notification
    // code is 0.
    return entry.code == HIWORD(wParam) && entry.id == LOWORD(wParam);
}

} // namespace

const AfxMessageMap* CCmdTarget::GetThisMessageMap()
{
    // The root table is empty and names no base, so it ends every walk.
    static const AfxMessageMapEntry entries[] = { { 0, 0, 0, nullptr } };
    static const AfxMessageMap map = { nullptr, entries };
    return &map;
}

bool CCmdTarget::DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    for (const AfxMessageMap* map = GetMessageMap(); map; map = map->baseMap ? map->baseMap() : nullptr) {
        // Each table ends with an entry whose message is 0.
        for (const AfxMessageMapEntry* entry = map->entries; entry->message != 0; ++entry) {
            if (Matches(*entry, message, wParam)) {
                result = entry->call(this, wParam, lParam);
                return true;
            }
        }
    }
    return false;
}
