#pragma once

#include <lumora/foundation/core/Export.h>
#include <lumora/foundation/core/List.h>

namespace lumora::zandel {

/// A set of property ids in the order of their insertion. Look-ups are linear.
class ZANDEL_API PropertyCollection {
public:
    virtual ~PropertyCollection();

    /// False for an id that is already present.
    bool Add(unsigned int id);
    bool Contains(unsigned int id) const;
    /// False for an id that is absent.
    bool Remove(unsigned int id);

    const List<unsigned int>& GetIds() const { return m_ids; }

private:
    List<unsigned int> m_ids;
};

} // namespace lumora::zandel
