#pragma once

#include <lumora/scene/content/ContentFormat.h>

#include <string>
#include <vector>

namespace lumora::fuzz {

/// A tag or an attribute of a content file, in a form that can be edited without minding the lengths.
struct Record {
    uint32_t id = 0;
    bool isTag = false;
    std::string payload;
    std::vector<Record> children;

    /// The first child with that id; null when there is none.
    Record* Find(uint32_t childId);
    /// The number that the child attribute with that id starts with; 0 without one.
    uint32_t GetWord(uint32_t childId) const;
    /// The child tag of a property; null when there is none.
    Record* FindProperty(uint32_t name);
    /// Replaces or adds a property.
    void SetProperty(std::string_view name, const std::string& value);
    /// This record and all below it, in the order of the file.
    std::vector<Record*> Flatten();
};

/// A whole content file.
struct Content {
    /// Takes any bytes, and keeps the records that fit.
    explicit Content(std::string_view file);

    std::string GetFile() const;

    uint32_t stamp = Version::CurrentContentStamp;
    Record root = {"Root"_id, true, {}, {}};
};

} // namespace lumora::fuzz
