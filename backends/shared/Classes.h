#pragma once

#include <lumora/foundation/core/ClassFactory.h>
#include <lumora/render/device/GraphicsBackend.h>

#include <algorithm>
#include <iterator>

/// The classes that take the place of the engine's. They keep its names and hashes, so content never names them.
namespace lumora::zandel::backend {

/// The name of one of `ReplaceableClasses`; any other does not compile.
class ReplaceableName {
public:
    consteval ReplaceableName(const char16_t* name) : m_name(name)
    {
        if (std::find(std::begin(ReplaceableClasses), std::end(ReplaceableClasses), name) ==
            std::end(ReplaceableClasses))
            throw "not a class that a back-end may replace";
    }

    const char16_t* Get() const { return m_name; }

private:
    const char16_t* m_name;
};

template <class T>
void AddClass(ClassFactory& factory, ReplaceableName name)
{
    factory.AddType(new ClassContainerT<T>(name.Get()));
}

void RegisterSprites(ClassFactory& factory);
void RegisterText(ClassFactory& factory);
void RegisterMeshes(ClassFactory& factory);
void RegisterParticles(ClassFactory& factory);

} // namespace lumora::zandel::backend
