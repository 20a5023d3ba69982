// Mutates content record by record. Changing its bytes blindly mostly breaks a length, which hides all that follows.

#include "fuzz/support/Records.h"
#include "fuzz/support/Target.h"
#include "support/ClassNames.h"
#include "support/ContentBytes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

// Supplied by libFuzzer. It changes the bytes in place and returns their new count, which is at
// most `maxSize`.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace lumora::fuzz {
namespace {

using test::content::Raw;
using Ids = zandel::zandelNodeHashValue;

constexpr size_t WordSize = sizeof(uint32_t);

constexpr int32_t EdgeInts[] = {
    0,    1,     2,     3,       4,       5,       7,         8,  16, 255,       256,
    2048, 32767, 65535, 1 << 16, 1 << 24, 1 << 30, INT32_MAX, -1, -2, INT32_MIN, INT32_MIN + 1};
// 0x1p31f and 0x1p32f are the first floats too large for a signed and an unsigned 32-bit integer,
// which matters wherever a float is converted to one.
constexpr float EdgeFloats[] = {0.0f,     -0.0f,   0.5f,         1.0f,     -1.0f,    2.0f,      10.0f,   90.0f,
                                180.0f,   1e3f,    1e-3f,        1e5f,     1e-9f,    1e9f,      0x1p31f, 0x1p32f,
                                -0x1p32f, FLT_MAX, FLT_TRUE_MIN, -FLT_MAX, INFINITY, -INFINITY, NAN};

// Holds one parsed file as a tree of records, changes the tree and writes it out again. The Pick
// functions return references into that tree, so one is good only until a list that holds its
// record grows or shrinks. Its own random choices all come from `m_random`, so adding a draw
// shifts those that follow for the same seed.
class Mutator {
public:
    Mutator(std::string_view file, unsigned int seed) : m_content(file), m_random(seed) {}

    std::string Mutate()
    {
        using Mutation = void (Mutator::*)();
        // An entry that is listed twice is twice as likely: SetInt comes up 2 times in 18, Nest
        // once.
        constexpr Mutation Mutations[] = {
            &Mutator::SetInt,    &Mutator::SetInt,        &Mutator::SetFloat,      &Mutator::SetFloat,
            &Mutator::CopyWord,  &Mutator::MutatePayload, &Mutator::MutatePayload, &Mutator::ResizePayload,
            &Mutator::SwapClass, &Mutator::SwapId,        &Mutator::Remove,        &Mutator::Remove,
            &Mutator::Duplicate, &Mutator::Reorder,       &Mutator::Nest,          &Mutator::GraftFromItself,
            &Mutator::SetStamp,  &Mutator::Animate,
        };
        // One mutation is certain and each further one has a chance of 1 in 3, which makes 1.5 on
        // average.
        do
            (this->*Pick(Mutations))();
        while (OneIn(3));
        return m_content.GetFile();
    }

    /// Copies a record of `donor` into a tag like the one that it lies in there.
    std::string Graft(Record donor)
    {
        // `donor` is a copy, and GraftFromItself relies on that: the insertion below may move
        // records of `m_content`, but not those that `source` refers to.
        const Record& source = PickParent(donor);
        Record& target = PickRecord([&](const Record& record) { return record.isTag && record.id == source.id; });
        if (target.isTag && !source.children.empty())
            target.children.insert(target.children.begin() + Below(target.children.size() + 1), Pick(source.children));
        return m_content.GetFile();
    }

private:
    // `limit` must not be 0, so a list has to be checked for being empty before Pick draws from
    // it.
    size_t Below(size_t limit) { return m_random() % limit; }
    bool OneIn(size_t count) { return Below(count) == 0; }

    template <class Range>
    auto Pick(Range& range) -> decltype(range[0])
    {
        return range[Below(std::size(range))];
    }

    /// `root` itself when no record fits.
    template <class Predicate>
    Record& PickRecord(Record& root, Predicate fits)
    {
        std::vector<Record*> records = root.Flatten();
        std::erase_if(records, [&](const Record* record) { return !fits(*record); });
        return records.empty() ? root : *Pick(records);
    }

    template <class Predicate>
    Record& PickRecord(Predicate fits)
    {
        return PickRecord(m_content.root, fits);
    }

    /// Most tags are properties, so half the time it takes one of the others.
    Record& PickParent(Record& root)
    {
        // The coin is tossed once for the whole search, not for each record. When nothing fits,
        // `root` comes back and may have no children, so callers check for that.
        return PickRecord(root, [any = OneIn(2)](const Record& record) {
            return !record.children.empty() && (any || record.id != Ids::Property);
        });
    }

    /// A name that is changed only loses its property, so names are mostly spared.
    std::string& PickPayload()
    {
        Record& record = PickRecord([any = OneIn(8)](const Record& record) {
            return !record.isTag && (any || (record.id != Ids::Name && record.id != Ids::Type));
        });
        return record.isTag ? m_unused : record.payload;
    }

    /// Overwrites one word, now and then all of them.
    void SetWord(const std::string& word)
    {
        std::string& payload = PickPayload();
        // Counts whole words, but at least one, so that an empty payload grows to one word. Of 10
        // bytes, two words can be chosen and the last 2 bytes stay as they are.
        const size_t count = std::max<size_t>(payload.size() / WordSize, 1), chosen = Below(count);
        const bool all = OneIn(6);
        for (size_t i = 0; i < count; ++i) {
            if (all || i == chosen)
                payload.replace(i * WordSize, WordSize, word);
        }
    }

    // A third of the values lie below 32, where small counts and indices are likely to be valid.
    void SetInt() { SetWord(Raw(OneIn(3) ? int32_t(Below(32)) : Pick(EdgeInts))); }
    void SetFloat() { SetWord(Raw(Pick(EdgeFloats))); }

    /// Makes one thing refer to another.
    void CopyWord() { SetWord((PickPayload() + Raw(0)).substr(0, WordSize)); }

    /// libFuzzer's own mutations know the values that the code has compared.
    void MutatePayload()
    {
        std::string& payload = PickPayload();
        const size_t size = payload.size();
        // The added 32 bytes are room for the mutation to grow into, not data: it still gets the
        // old size. An empty payload always needs them, as its limit would otherwise be 0.
        payload.resize(size == 0 || OneIn(4) ? size + 8 * WordSize : size);
        payload.resize(LLVMFuzzerMutate(reinterpret_cast<uint8_t*>(payload.data()), size, payload.size()));
    }

    void ResizePayload()
    {
        std::string& payload = PickPayload();
        // Drawn before the payload is doubled. From 8 bytes it gives 0 to 16, and 12 would keep
        // all of them followed by the first 4 again.
        const size_t size = Below(2 * payload.size() + 1);
        payload += std::string(payload);
        payload.resize(size);
    }

    void SwapClass()
    {
        static const std::vector<std::string> names = test::GetClassNames();
        const auto isType = [](const Record& record) { return record.id == Ids::Type && !record.isTag; };
        // Takes either any known class or one that the file already uses. It is a copy, because
        // the record to change is picked separately.
        const std::string type = OneIn(2) ? Raw(test::content::Hash(Pick(names))) : PickRecord(isType).payload;
        if (Record& record = PickRecord(isType); !record.isTag)
            record.payload = type;
    }

    // Copies the id of one record to another; the first keeps its own.
    void SwapId()
    {
        const auto any = [](const Record&) { return true; };
        PickRecord(any).id = PickRecord(any).id;
    }

    // Only the stamp changes, so the records are then read by the rules of another format, from 0
    // up to the current one.
    void SetStamp() { m_content.stamp = static_cast<uint32_t>(Below(Version::CurrentContentStamp + 1)); }

    void Remove()
    {
        if (std::vector<Record>& children = PickParent(m_content.root).children; !children.empty())
            children.erase(children.begin() + Below(children.size()));
    }

    void Duplicate()
    {
        // Puts one or two copies in front of an existing child, which may be any of them.
        if (std::vector<Record>& children = PickParent(m_content.root).children; !children.empty())
            children.insert(children.begin() + Below(children.size()), 1 + Below(2), Record(Pick(children)));
    }

    void Reorder()
    {
        if (std::vector<Record>& children = PickParent(m_content.root).children; !children.empty())
            std::swap(Pick(children), Pick(children));
    }

    void Nest()
    {
        Record& parent = PickParent(m_content.root);
        // The copy is made before the list grows. It brings all that the tag holds, so doing this
        // repeatedly deepens the tree and also multiplies its size.
        if (parent.isTag)
            parent.children.push_back(Record(parent));
    }

    void GraftFromItself() { Graft(m_content.root); }

    /// Gives a property a controller that starts with its value and goes on to an extreme one.
    void Animate()
    {
        Record& property = PickRecord([](const Record& record) { return record.id == Ids::Property; });
        const Record* value = property.Find("Value"_id);
        if (!value)
            return;

        std::string samples = value->payload + value->payload;
        // Points into the second of the two samples, or just behind it. For a value of 12 bytes it
        // is 12, 16, 20 or 24, and at 24 the word is appended.
        const size_t offset = value->payload.size() + Below(value->payload.size() / WordSize + 1) * WordSize;
        samples.replace(offset, WordSize, OneIn(2) ? Raw(Pick(EdgeInts)) : Raw(Pick(EdgeFloats)));
        property.children.push_back(Content(test::content::ControllerTag(0, 2, samples)).root);
    }

    Content m_content;
    std::minstd_rand m_random;
    /// Takes the mutations of a file without attributes.
    std::string m_unused;
};

/// 0, which tells libFuzzer to try again, when the file does not fit.
size_t Deliver(const std::string& file, uint8_t* target, size_t maxSize)
{
    return file.size() <= maxSize ? file.copy(reinterpret_cast<char*>(target), maxSize) : 0;
}

} // namespace

// libFuzzer looks for these two by name.
#pragma GCC visibility push(default)

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    // The header and the lengths have to be broken too.
    constexpr unsigned int BlindOneIn = 16;
    if (seed % BlindOneIn == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    return Deliver(Mutator(AsText(data, size), seed).Mutate(), data, maxSize);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data, size_t size, const uint8_t* donor, size_t donorSize,
                                            uint8_t* target, size_t maxSize, unsigned int seed)
{
    return Deliver(Mutator(AsText(data, size), seed).Graft(Content(AsText(donor, donorSize)).root), target, maxSize);
}

#pragma GCC visibility pop

} // namespace lumora::fuzz
