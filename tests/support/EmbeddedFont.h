#pragma once

#include <lumora/scene/content/LibraryManager.h>
#include <lumora/text/fonts/BitmapFont.h>
#include <lumora/text/fonts/FontLibrary.h>
#include <lumora/text/fonts/FontTTFData.h>

#include <string_view>

namespace lumora::test {

/// Embeds `file` in the current libraries, as content does, and makes a 20-pixel font of the face `face` that reads
/// it. Adding the font to the font library is left to the caller.
inline Ref<zandel::Font> MakeEmbeddedFont(const String& face, std::string_view file)
{
    const Ref data = MakeRef<zandel::FontTTFData>();
    data->ID = face + u" file";
    data->Data.GetValue().Assign(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    zandel::LibraryManager::Instance()->GetCurrentFontTTFLibrary()->Add(data.Get(), true);

    const Ref<zandel::Font> font = new zandel::BitmapFont;
    font->FaceName = face;
    font->FullFaceName = data->GetID();
    font->Height = 20;
    font->GenerateID();
    return font;
}

} // namespace lumora::test
