// Message maps as plain tables: each class lists the messages it handles and
// names its base class's table; dispatch walks the tables from the most
// derived class up, so a derived entry wins over a base entry.
#pragma once

#include <windows.h>

class CCmdTarget;

// Calls one handler of an object and gives the message's result.
using AfxHandlerCall = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AfxMessageMapEntry {
    UINT message;       // 0 ends the table
    UINT code;          // notification code, for WM_COMMAND
    UINT id;            // control or command id, for WM_COMMAND
    AfxHandlerCall call;
};

struct AfxMessageMap {
    const AfxMessageMap* (*baseMap)();
    const AfxMessageMapEntry* entries;
};

// The calling conventions of the handlers that the maps name.
template <class T, void (T::*Handler)()>
LRESULT AfxCallVoid(CCmdTarget* target, WPARAM, LPARAM)
{
    (static_cast<T*>(target)->*Handler)();
    return 0;
}

template <class T, void (T::*Handler)(UINT, LPARAM)>
LRESULT AfxCallSysCommand(CCmdTarget* target, WPARAM wParam, LPARAM lParam)
{
    (static_cast<T*>(target)->*Handler)(static_cast<UINT>(wParam), lParam);
    return 0;
}

template <class T, HCURSOR (T::*Handler)()>
LRESULT AfxCallCursor(CCmdTarget* target, WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>((static_cast<T*>(target)->*Handler)());
}

#define DECLARE_MESSAGE_MAP()                                   \
protected:                                                      \
    static const AfxMessageMap* GetThisMessageMap();            \
    const AfxMessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AfxMessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AfxMessageMap* theClass::GetThisMessageMap()                                  \
    {                                                                                   \
        using ThisClass = theClass;                                                     \
        using BaseClass = baseClass;                                                    \
        static const AfxMessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                               \
            { 0, 0, 0, nullptr }                                                        \
        };                                                                              \
        static const AfxMessageMap map = { &BaseClass::GetThisMessageMap, entries };    \
        return &map;                                                                    \
    }

#define ON_COMMAND(id, member) \
    { WM_COMMAND, 0, (id), &AfxCallVoid<ThisClass, &ThisClass::member> },

#define ON_BN_CLICKED(id, member) \
    { WM_COMMAND, BN_CLICKED, (id), &AfxCallVoid<ThisClass, &ThisClass::member> },

#define ON_WM_SYSCOMMAND() \
    { WM_SYSCOMMAND, 0, 0, &AfxCallSysCommand<ThisClass, &ThisClass::OnSysCommand> },

#define ON_WM_PAINT() \
    { WM_PAINT, 0, 0, &AfxCallVoid<ThisClass, &ThisClass::OnPaint> },

#define ON_WM_QUERYDRAGICON() \
    { WM_QUERYDRAGICON, 0, 0, &AfxCallCursor<ThisClass, &ThisClass::OnQueryDragIcon> },

// The root of every class with a message map.
class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    static const AfxMessageMap* GetThisMessageMap();
    virtual const AfxMessageMap* GetMessageMap() const { return GetThisMessageMap(); }

    // Finds the handler for a message in this object's tables and calls it.
    // Returns false when no table has an entry for it.
    bool DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
};
