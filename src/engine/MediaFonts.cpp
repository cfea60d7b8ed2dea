/*
 * Fills font records in two stages: first the attributes of the font element, then the cell size,
 * letters and widths from the separate file its desc attribute links to. The shared group
 * templates do the file walk and the lookup.
 */
#include "engine/MediaFonts.h"

TFontGroups FontDescriptions;

int TFontDesc::AddCharInfo(int32_t asciiCode, int32_t width)
{
    CharInfo.push_back({asciiCode, width});
    return static_cast<int>(CharInfo.size()) - 1;
}

void TFontGroup::ParseGroup(const qv::XmlElement& element)
{
    // A group met again, perhaps in an included file, comes through here again, and its latest
    // option then applies to the records it already holds.
    ReadNameAndOption(element);
    for (const auto& child : element.Children) ParseFont(*child);
}

void TFontGroup::ParseFont(const qv::XmlElement& element)
{
    if (element.Name != "font") return;
    // The record joins the group before its description file is read, so a failed file leaves it
    // findable with a zero cell, which FontSpecFromDesc refuses.
    TFontDesc& d = *AddDesc();
    d.Uid = qv::LowerCase(element.Attr("uid"));
    d.IsBitmap = IsBitmapFontType(element.Attr("type"));
    d.GlyphImage = qv::LowerCase(element.Attr("image"));
    d.Space = static_cast<float>(ParseFloat(element.Attr("space"), 0.0));
    const std::string& desc = element.Attr("desc");
    if (!desc.empty()) {
        const auto root = LoadMediaXml(desc);
        if (!root) return;
        // A font described by something else has no glyph cells: say which file.
        if (root->Name != "fontdesc")
            if (const auto path = MediaLinkToPath(desc))
                qv::NoteMediaFileProblem(*path, "is damaged: its root element is \"" + root->Name + "\", not \"fontdesc\"");
        ParseFontDesc(d, *root);
    }
}

void TFontGroup::ParseFontDesc(TFontDesc& desc, const qv::XmlElement& root)
{
    if (root.Name != "fontdesc") return;
    // A missing element leaves the defaults in place; an unreadable number inside a present one
    // becomes 0.
    if (const auto* p = root.Child("pattern")) {
        desc.PatternSize = {ParseInt(p->Attr("width"), 0), ParseInt(p->Attr("height"), 0)};
        desc.GlyphCount = ParseInt(p->Attr("count"), 0);
    }
    if (const auto* t = root.Child("text")) {
        desc.FirstLetter = ParseInt(t->Attr("first_letter"), 0);
        desc.Interleave = ParseInt(t->Attr("interleave"), 0);
    }
    if (const auto* c = root.Child("charinfo")) {
        for (const auto& item : c->Children)
            if (item->Name == "item")
                desc.AddCharInfo(ParseInt(item->Attr("ascii_code"), 0), ParseInt(item->Attr("width"), 0));
    }
}

void TFontGroups::LoadDescriptions(std::string_view link) { Load(link, "font-group"); }

const TFontDesc* TFontGroups::FindFontDesc(std::string_view uid, std::string_view option) const
{
    return Find(uid, option);
}
