#pragma once
// The getters of the filters' settings interfaces answer alike: E_POINTER for a null target,
// else the value written and S_OK. Any thread the interface allows.
#include "platform/win32/WinTypes.h"

template <typename T, typename V>
HRESULT AnswerSetting(T* target, V value)
{
    if (target == nullptr)
        return E_POINTER;
    *target = static_cast<T>(value);
    return S_OK;
}
