#pragma once

#include <lumora/foundation/core/List.h>
#include <lumora/text/fonts/FontIdAttributes.h>

namespace lumora::zandel {

/// One font file of the device, and what the file says of itself.
struct FamilyFileStyle : Referenced {
    /// Under "/system/fonts/".
    String fileName;
    /// The family and the style in one word, as in "RobotoBold".
    String name;
    FontFlags flags;
};

/// A family of the device: the names that it answers to, and a file for each style that it has.
class ZANDEL_API FamilySetRecord : public Referenced {
public:
    explicit FamilySetRecord(List<String> names) : m_names(std::move(names)) {}

    /// The first file of a style wins.
    void AddStyle(const Ref<FamilyFileStyle>& style);
    /// The nearest style that the family has.
    Ref<FamilyFileStyle> GetFamilyStyle(FontFlags flags) const;
    /// Ignores case.
    bool IsNameExist(const String& name) const;
    /// The style whose own name is exactly that.
    Ref<FamilyFileStyle> FindStyle(const String& name) const;

private:
    List<String> m_names;
    Ref<FamilyFileStyle> m_styles[FontFlags::Count];
};

/// One of the device's font lists. Reading it opens every file that it names; after that any thread may ask it.
class ZANDEL_API FontsFamilyRecord {
public:
    /// False for a list that is missing or malformed, or none of whose files can be opened.
    bool Initiate(const Utf8String& path);

    /// The nearest style of the first family that has the request's face name.
    Ref<FamilyFileStyle> FindContainAttribute(const FontIdAttributes& request) const;
    /// Writes the file of `FindContainAttribute` into the request.
    bool FindFontFile(FontIdAttributes& request) const;
    /// The first style whose own name is exactly that.
    Ref<FamilyFileStyle> FindStyle(const String& name) const;
    /// `FindContainAttribute`, else the nearest style of the first family.
    Ref<FamilyFileStyle> GetFitesetFont(const FontIdAttributes& request) const;
    /// The nearest style of every family; those that match in name or style come first.
    List<Ref<FamilyFileStyle>> GetFitesetFontList(const FontIdAttributes& request) const;

private:
    List<Ref<FamilySetRecord>> m_families;
};

} // namespace lumora::zandel
