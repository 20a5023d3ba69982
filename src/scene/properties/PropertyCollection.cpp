/*
 * Keeps a list of ids free of duplicates: `Add` searches first and returns false for an id already
 * there.
 */
#include <lumora/scene/properties/PropertyCollection.h>

namespace lumora::zandel {

PropertyCollection::~PropertyCollection() = default;

bool PropertyCollection::Add(unsigned int id)
{
    return !Contains(id) && m_ids.Add(id);
}

bool PropertyCollection::Contains(unsigned int id) const
{
    return m_ids.Contains(id);
}

bool PropertyCollection::Remove(unsigned int id)
{
    return m_ids.Remove(id);
}

} // namespace lumora::zandel
