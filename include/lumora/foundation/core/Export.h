#pragma once

/// Marks what libzandel.so exports; everything else in the library is hidden.
#define ZANDEL_API __attribute__((visibility("default")))
