// What the DirectDraw and DirectInput doubles share: objects with counted references
// that note any call reaching them after their last release.
#pragma once

#include "platform_calls.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace doubles {

class CountedObject {
public:
    virtual ~CountedObject() = default;
    int references = 1;

protected:
    // Every call on an object goes through here, so use after release shows.
    void touch()
    {
        if (references <= 0)
            noteCallOnReleasedObject();
    }
    ULONG dropReference(const char *operation, const void *interface)
    {
        recordCall(operation, {arg(interface)});
        touch();
        if (--references == 0)
            onLastRelease();
        return (ULONG)(references < 0 ? 0 : references);
    }
    virtual void onLastRelease() {}
};

// Keeps every object an area created until its reset, so a call on a released object
// is noted instead of reaching freed memory.
class ObjectPool {
public:
    template <typename T>
    T *keep(T *object)
    {
        objects.emplace_back(object);
        return object;
    }
    int live() const
    {
        int count = 0;
        for (const auto &object : objects)
            count += object->references > 0;
        return count;
    }
    int created() const { return (int)objects.size(); }
    void clear() { objects.clear(); }

private:
    std::vector<std::unique_ptr<CountedObject>> objects;
};

} // namespace doubles
