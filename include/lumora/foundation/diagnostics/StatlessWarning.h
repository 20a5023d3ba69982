#pragma once

#include <lumora/foundation/strings/String.h>

#include <cstdint>

namespace lumora {

using WarningId = uint32_t;

/// A numbered piece of performance advice, traced as a "PerfAdvisor" line while the debug flag is set.
class ZANDEL_API StatlessWarning {
public:
    /// `message` is a plain text for `Emit`, or a format for `Trigger`.
    StatlessWarning(WarningId id, const String& message) : m_id(id), m_message(message) {}
    virtual ~StatlessWarning();

    /// Traces the message, followed by " - " and `extra` unless that is empty.
    void Emit(const String& extra = String()) const;
    /// Traces the message, formatted with the numbers and pointers that follow the (ignored) first argument.
    /// A text of 260 units or more is left out of the line.
    void Trigger(void* unused, ...) const;

    static void EmitInternal(WarningId id, const String& text);

private:
    WarningId m_id;
    String m_message;
};

} // namespace lumora
