#include "engine/MediaImages.h"

#include "platform/Log.h"

#include <memory>
#include <string>

TImageGroups ImageDescriptions;

namespace {

// More texture entries than any image can use; a larger count in a file is
// a typing error, and honouring it would exhaust memory.
constexpr int32_t kMaxTextures = 4096;

// A damaged description is left out, so the image does not resolve and the
// game stops with its name instead of drawing nothing.
void Refuse(const TImageDesc& d, const std::string& why)
{
    qv::LogError("Image " + d.Uid + " refused, its description is damaged: " + why);
}

TPoint2 ParseSize(const qv::XmlElement& e, const char* x, const char* y)
{
    return {ParseInt(e.Attr(x), 0), ParseInt(e.Attr(y), 0)};
}

} // namespace

void TImageGroup::ParseGroup(const qv::XmlElement& element)
{
    ReadNameAndOption(element);
    for (const auto& child : element.Children) ParseImage(*child);
}

void TImageGroup::ParseImage(const qv::XmlElement& element)
{
    if (element.Name != "image") return;
    auto desc = std::make_unique<TImageDesc>();
    TImageDesc& d = *desc;
    d.Uid = qv::LowerCase(element.Attr("uid"));
    d.ImageType = ParseImageType(element.Attr("type"));
    if (const auto* f = element.Child("format")) {
        d.Format = ParseFormatName(f->Attr("type"));
        d.MipLevels = ParseInt(f->Attr("miplevels"), -1);
        d.DepthStencil = ParseBool(f->Attr("depthstencil"), false);
    }
    if (const auto* p = element.Child("pattern")) {
        d.PatternSize = ParseSize(*p, "width", "height");
        d.PatternCount = ParseInt(p->Attr("count"), 1);
        d.PaddingSize = ParseSize(*p, "padx", "pady");
    }
    if (const auto* k = element.Child("colorkey")) d.ColorKey = ParseColorKey(qv::LowerCase(k->Attr("value")), 0);
    if (const auto* t = element.Child("textures")) {
        int32_t count = ParseInt(t->Attr("count"), 1);
        if (count < 0) return Refuse(d, "negative texture count " + std::to_string(count));
        if (count > kMaxTextures) {
            qv::LogError("Image " + d.Uid + ": texture count " + std::to_string(count) + " cut to " +
                         std::to_string(kMaxTextures));
            count = kMaxTextures;
        }
        d.Textures.assign(static_cast<size_t>(count), std::string());
        for (const auto& c : t->Children) {
            const int32_t num = ParseIndex(c->Attr("num"));
            if (num >= 0 && num < count) d.Textures[static_cast<size_t>(num)] = qv::LowerCase(c->Attr("source"));
        }
    }
    if (const auto* s = element.Child("size")) d.Size = ParseSize(*s, "width", "height");
    if (d.PatternCount < 0) return Refuse(d, "negative pattern count " + std::to_string(d.PatternCount));
    // Padding is cut from the cell: a negative one would draw beyond it.
    if (d.PaddingSize.X < 0 || d.PaddingSize.Y < 0)
        return Refuse(d, "negative padding " + std::to_string(d.PaddingSize.X) + " x " + std::to_string(d.PaddingSize.Y));
    // A set cell must hold its padding; a cell of 0 is the texture's size and
    // is checked when the image is built.
    const auto tooWide = [](int32_t cell, int32_t pad) { return cell > 0 && pad > cell; };
    if (tooWide(d.PatternSize.X, d.PaddingSize.X) || tooWide(d.PatternSize.Y, d.PaddingSize.Y))
        return Refuse(d, "padding larger than its cell");
    Descriptions.push_back(std::move(desc));
}

void TImageGroups::LoadDescriptions(std::string_view link) { Load(link, "image-group"); }

const TImageDesc* TImageGroups::FindImageDesc(std::string_view uid, std::string_view option) const
{
    return Find(uid, option);
}
