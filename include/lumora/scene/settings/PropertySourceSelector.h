#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/scene/settings/IPropertySource.h>

namespace lumora::zandel {

/// Makes the property sources of one format.
class ZANDEL_API IPropertySourceFactory {
public:
    virtual bool CanCreate(const Ref<Buffer_Referenced<unsigned char>>& buffer) = 0;
    virtual Ref<IPropertySource> Create(const Ref<Buffer_Referenced<unsigned char>>& buffer) = 0;
    virtual bool CanCreate(const Utf8String& text) = 0;
    virtual Ref<IPropertySource> Create(const Utf8String& text) = 0;
    virtual ~IPropertySourceFactory() = default;
};

/// The factory of a class of source that is constructed from a document's bytes and says which ones it `CanRead`.
template <class Source>
class PropertySourceFactory : public IPropertySourceFactory {
public:
    bool CanCreate(const Ref<Buffer_Referenced<unsigned char>>& buffer) override
    {
        return Source::CanRead(GetBytes(buffer));
    }

    Ref<IPropertySource> Create(const Ref<Buffer_Referenced<unsigned char>>& buffer) override
    {
        return new Source(GetBytes(buffer));
    }

    bool CanCreate(const Utf8String&) override { return true; }
    Ref<IPropertySource> Create(const Utf8String& text) override { return new Source(text.GetView()); }

private:
    static std::string_view GetBytes(const Ref<Buffer_Referenced<unsigned char>>& buffer)
    {
        if (!buffer)
            return {};
        return {reinterpret_cast<const char*>(buffer->GetData()), static_cast<size_t>(buffer->GetCount())};
    }
};

/// The formats in which settings can be read. XML is there from the start. Not synchronised.
class ZANDEL_API PropertySourceSelector {
public:
    PropertySourceSelector() = delete;

    /// The factories, which the list does not own.
    static List<IPropertySourceFactory*>& Instance();
    /// A source made by the first factory that accepts the bytes; empty when none does.
    static Ref<IPropertySource> Create(const Ref<Buffer_Referenced<unsigned char>>& buffer);
};

} // namespace lumora::zandel
