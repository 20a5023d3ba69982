#pragma once

// The names of the Java bridge, for headers that only mention them, and the descriptors of the Java classes that the
// engine knows. A descriptor is named after its class, with "::" for "/" and "_" for "$". VM::Set resolves every one
// of them, so the host's class loader has to know them all.

#include <lumora/foundation/core/Export.h>

namespace lumora::jni {

class Class;
class ObjectBase;
template <const Class& T>
class Object;
template <class T>
class WeakRef;
template <class T>
class Boxed;

namespace java::lang {
extern ZANDEL_API const jni::Class Object, Class, ClassLoader, Thread, String, Boolean, Byte, Character, Short, Integer,
    Long, Float, Double, Void, System, Enum, CharSequence;
} // namespace java::lang

namespace java::lang::ref {
extern ZANDEL_API const jni::Class WeakReference;
} // namespace java::lang::ref

namespace java::lang::reflect {
extern ZANDEL_API const jni::Class Field, Method;
} // namespace java::lang::reflect

namespace java::nio {
extern ZANDEL_API const jni::Class Buffer, ByteBuffer;
} // namespace java::nio

namespace android::app {
extern ZANDEL_API const jni::Class Activity;
} // namespace android::app

namespace android::content {
extern ZANDEL_API const jni::Class Context;
} // namespace android::content

namespace android::content::res {
extern ZANDEL_API const jni::Class ColorStateList, AssetManager;
} // namespace android::content::res

namespace android::graphics {
extern ZANDEL_API const jni::Class Bitmap, Bitmap_Config, Canvas, Paint, Point, PointF, Rect, RectF, NinePatch,
    SurfaceTexture, SurfaceTexture_OnFrameAvailableListener, BitmapFactory;
} // namespace android::graphics

namespace android::graphics::drawable {
extern ZANDEL_API const jni::Class NinePatchDrawable, BitmapDrawable, Drawable;
} // namespace android::graphics::drawable

namespace android::os {
extern ZANDEL_API const jni::Class Process;
} // namespace android::os

namespace android::text {
extern ZANDEL_API const jni::Class Spanned, SpannableString, TextWatcher, Editable;
} // namespace android::text

namespace android::text::style {
extern ZANDEL_API const jni::Class AbsoluteSizeSpan, CharacterStyle, DynamicDrawableSpan, ForegroundColorSpan,
    ImageSpan, StrikethroughSpan, StyleSpan, TextAppearanceSpan, TypefaceSpan, UnderlineSpan, URLSpan;
} // namespace android::text::style

namespace android::text::method {
extern ZANDEL_API const jni::Class KeyListener;
} // namespace android::text::method

namespace android::view {
extern ZANDEL_API const jni::Class Surface, View, View_OnKeyListener, ViewConfiguration;
} // namespace android::view

namespace android::widget {
extern ZANDEL_API const jni::Class TextView_BufferType;
} // namespace android::widget

namespace com::qel::lumora {
extern ZANDEL_API const jni::Class Point3F;
} // namespace com::qel::lumora

namespace com::qel::lumora::qv {
extern ZANDEL_API const jni::Class SurfaceTexture;
} // namespace com::qel::lumora::qv

namespace com::qel::lumora::zandel {
extern ZANDEL_API const jni::Class RichTextVisualAttributes;
} // namespace com::qel::lumora::zandel

} // namespace lumora::jni
