#include <lumora/scene/nodes/NodeUserdata.h>

#include <lumora/foundation/io/MemoryStream.h>

namespace lumora::zandel {

NodeUserdata::~NodeUserdata()
{
    // A file decides how long a chain is, so it must not be freed by recursion.
    while (next && next->IsUnique())
        next = std::move(next->next);
}

bool UnknownUserdata::Save(MemoryStream& stream, Node*)
{
    return m_bytes.IsEmpty() || stream.Write(m_bytes.GetData(), m_bytes.GetSize()) == m_bytes.GetSize();
}

bool UnknownUserdata::Load(MemoryStream& stream, Node*)
{
    m_bytes.Clear();
    return stream.GetLength() == 0 || m_bytes.Assign(stream.GetBuffer(), stream.GetLength());
}

} // namespace lumora::zandel
