/*
 * Collects pages, fonts and images in an in-memory State. Each drawing call appends PDF content
 * operators to its page's text and records the glyphs and images it uses. serialize numbers every
 * object up front, writes the catalogue, page tree, info, fonts, images and pages in that order
 * through Serializer, and ends with the cross-reference table. Font subsets, widths and ToUnicode
 * maps are built at serialize time from the glyphs show_text recorded, so all text must be drawn
 * before serializing. A non-finite number passed to any drawing call makes serialize fail.
 */
#include "app/report/pdf_document.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>

#include <fmt/format.h>
#include <zlib.h>

#include "app/report/truetype_font.hpp"
#include "app/report/utf8_text.hpp"

namespace vibrel {

namespace {

// Converts millimetres to points: 72 points per inch over 25.4 mm per inch, so a 210 mm width
// becomes about 595.28 pt.
constexpr double kPtPerMm = 72.0 / 25.4;

// A PDF number: at most four decimals, no trailing zeros, never "-0".
std::string num(double v) {
  // The loop stops at the decimal point, so integer zeros survive. For example, 2.5 gives "2.5000"
  // and then "2.5", 10 gives "10.0000" and then "10", and -0.00001 gives "-0.0000", then "-0",
  // then "0".
  std::string text = fmt::format("{:.4f}", v);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

// An indirect reference to generation 0 of an object; for example, 7 gives "7 0 R".
std::string ref(std::size_t object) { return fmt::format("{} 0 R", object); }

// A text string as UTF-16BE with its byte-order mark, in hexadecimal.
std::string utf16_hex(std::string_view utf8) {
  std::string out = "<FEFF";
  for (char32_t c : decode_utf8(utf8)) {
    // A character above U+FFFF becomes a surrogate pair. For example, U+1F600 gives v = 0xF600,
    // hence D83D then DE00.
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      out += fmt::format("{:04X}{:04X}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
    } else {
      out += fmt::format("{:04X}", static_cast<unsigned>(c));
    }
  }
  return out + ">";
}

// compressBound sizes the buffer for the worst case. compress2 at level 9 then stores the real
// length in `size`, to which the buffer is trimmed.
Result<std::string> deflate(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                               reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
  if (status != Z_OK) return Result<std::string>::failure(fmt::format("compression impossible ({})", zError(status)));
  out.resize(size);
  return out;
}

// A six-letter tag for a subset font's name, the same for the same glyphs.
std::string subset_tag(const std::set<std::uint32_t>& glyphs) {
  // Runs FNV-1a over each glyph index's four bytes, least significant first, in the set's
  // ascending order, so equal sets always give equal tags.
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::uint32_t g : glyphs) {
    for (int b = 0; b < 4; ++b) h = (h ^ ((g >> (8 * b)) & 0xFF)) * 1099511628211ull;
  }
  std::string tag;
  // The tag is six base-26 digits of the hash, least significant first, each written as a letter A
  // to Z.
  for (int i = 0; i < 6; ++i, h /= 26) tag += static_cast<char>('A' + h % 26);
  return tag;
}

// Maps each 2-byte glyph code that show_text writes back to its character, so a viewer can copy
// and search the text.
std::string to_unicode_cmap(const std::map<std::uint32_t, char32_t>& chars) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto it = chars.begin();
  while (it != chars.end()) {
    // Entries go out in blocks of at most 100; for example, 250 glyphs give blocks of 100, 100 and
    // 50.
    const std::size_t count = std::min<std::size_t>(100, static_cast<std::size_t>(std::distance(it, chars.end())));
    cmap += fmt::format("{} beginbfchar\n", count);
    for (std::size_t i = 0; i < count; ++i, ++it) {
      const std::string utf16 = utf16_hex(encode_utf8(std::u32string(1, it->second)));
      // utf16_hex returns "<FEFF…>"; substr(5, size - 6) keeps only the hex digits between the
      // byte-order mark and the closing bracket.
      cmap += fmt::format("<{:04X}> <{}>\n", it->first, utf16.substr(5, utf16.size() - 6));
    }
    cmap += "endbfchar\n";
  }
  return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

// A font as the document uses it, and a page as it is drawn.
struct PdfFont {
  TrueTypeFont font;
  std::set<std::uint32_t> used;               // glyphs drawn
  std::map<std::uint32_t, char32_t> unicode;  // the first character drawn with each glyph
};

struct PdfPage {
  double width_pt = 0, height_pt = 0;
  std::string layer_name;
  std::string content;
  std::vector<std::size_t> images;  // indices into the stored images, each once
};

struct PdfDocument::State {
  std::string title;
  std::vector<PdfFont> fonts;
  std::vector<PdfPage> pages;
  std::vector<RgbImage> images;
  // A viewer stops drawing a page at an operand such as "nan": the first page
  // given a number that is not finite, which fails the document.
  std::optional<std::size_t> non_finite_page;

  // Whether every number can be written; if not, nothing is drawn and the
  // page is remembered.
  bool finite(std::size_t page, std::initializer_list<double> values) {
    for (double v : values) {
      if (!std::isfinite(v)) {
        // Only the first failing call is recorded; later failures leave the page number unchanged.
        if (!non_finite_page) non_finite_page = page;
        return false;
      }
    }
    return true;
  }
  bool finite(std::size_t page, const std::vector<PdfPoint>& points) {
    for (const PdfPoint& q : points) {
      if (!finite(page, {q.x, q.y})) return false;
    }
    return true;
  }
};

// Moving transfers the State; the moved-from document holds none.
PdfDocument::PdfDocument(std::string title) : state_(std::make_unique<State>()) { state_->title = std::move(title); }
PdfDocument::~PdfDocument() = default;
PdfDocument::PdfDocument(PdfDocument&&) noexcept = default;
PdfDocument& PdfDocument::operator=(PdfDocument&&) noexcept = default;

std::size_t PdfDocument::add_page(double width_mm, double height_mm, std::string layer_name) {
  // The size is converted to points once, here, and the page's content and image list start empty.
  state_->pages.push_back({width_mm * kPtPerMm, height_mm * kPtPerMm, std::move(layer_name), {}, {}});
  return state_->pages.size() - 1;
}

std::size_t PdfDocument::page_count() const { return state_->pages.size(); }

Result<PdfFontId> PdfDocument::add_font(std::string_view ttf) {
  Result<TrueTypeFont> font = TrueTypeFont::load(ttf);
  if (!font) return font.take_error();
  state_->fonts.push_back({std::move(*font), {}, {}});
  return PdfFontId{state_->fonts.size() - 1};
}

// .at throws std::out_of_range for an id beyond the fonts added to this document.
std::uint32_t PdfDocument::glyph_index(PdfFontId font, char32_t c) const {
  return state_->fonts.at(font.index).font.glyph_index(c);
}

double PdfDocument::glyph_advance(PdfFontId font, std::uint32_t glyph) const {
  return state_->fonts.at(font.index).font.advance(glyph);
}

void PdfDocument::set_fill_colour(std::size_t page, Rgb c) {
  if (!state_->finite(page, {c.r, c.g, c.b})) return;
  state_->pages.at(page).content += fmt::format("{} {} {} rg\n", num(c.r), num(c.g), num(c.b));
}

void PdfDocument::set_stroke_colour(std::size_t page, Rgb c) {
  if (!state_->finite(page, {c.r, c.g, c.b})) return;
  state_->pages.at(page).content += fmt::format("{} {} {} RG\n", num(c.r), num(c.g), num(c.b));
}

void PdfDocument::set_line_width(std::size_t page, float width_pt) {
  if (!state_->finite(page, {width_pt})) return;
  state_->pages.at(page).content += fmt::format("{} w\n", num(width_pt));
}

void PdfDocument::show_text(std::size_t page, PdfFontId font, float size_pt, PdfPoint at,
                            std::u32string_view text) {
  if (!state_->finite(page, {size_pt, at.x, at.y})) return;
  PdfFont& f = state_->fonts.at(font.index);
  std::string hex;
  for (char32_t c : text) {
    const std::uint32_t g = f.font.glyph_index(c);
    // Glyph 0 (none in the font) is left out, as is any glyph above 0xFFFF, which cannot be
    // written as a 2-byte code. For example, five characters of which one has no glyph write 16
    // hex digits.
    if (g == 0 || g > 0xFFFF) continue;
    f.used.insert(g);
    // emplace keeps an existing entry, so a glyph reached from two characters maps back to the
    // first of them.
    f.unicode.emplace(g, c);
    hex += fmt::format("{:04X}", g);
  }
  state_->pages.at(page).content +=
      fmt::format("BT\n/F{} {} Tf\n{} {} Td\n<{}> Tj\nET\n", font.index, num(size_pt), num(at.x), num(at.y), hex);
}

namespace {

void append_path(std::string& content, const std::vector<PdfPoint>& points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The first point starts the path with "m"; each later point adds a line with "l".
    content += fmt::format("{} {} {}\n", num(points[i].x), num(points[i].y), i == 0 ? "m" : "l");
  }
}

}  // namespace

void PdfDocument::stroke_path(std::size_t page, const std::vector<PdfPoint>& points, bool closed) {
  if (points.empty() || !state_->finite(page, points)) return;
  std::string& content = state_->pages.at(page).content;
  append_path(content, points);
  // "s" closes the path and strokes it; "S" strokes it left open.
  content += closed ? "s\n" : "S\n";
}

void PdfDocument::paint_polygon(std::size_t page, const std::vector<PdfPoint>& points, PolygonPaint paint) {
  if (points.empty() || !state_->finite(page, points)) return;
  std::string& content = state_->pages.at(page).content;
  append_path(content, points);
  // "f" fills the path; "b" closes, fills and strokes it.
  content += paint == PolygonPaint::Fill ? "f\n" : "b\n";
}

void PdfDocument::draw_image(std::size_t page, const RgbImage& image, PdfPoint at, double dpi) {
  // The size in points is pixels × 72 / dpi; for example, 300 pixels at 150 dpi give 144 pt. A dpi
  // of 0 gives a non-finite size, which the check below refuses.
  const double w = image.width * 72.0 / dpi;
  const double h = image.height * 72.0 / dpi;
  if (!state_->finite(page, {w, h, at.x, at.y})) return;
  // A linear search comparing the full pixel data; the first stored match is reused.
  auto stored = std::find_if(state_->images.begin(), state_->images.end(), [&](const RgbImage& i) {
    return i.width == image.width && i.height == image.height && i.pixels == image.pixels;
  });
  // Inserting at end() appends the image. Its position becomes /Im{index} here and object
  // first_image + index in serialize.
  if (stored == state_->images.end()) stored = state_->images.insert(stored, image);
  const auto index = static_cast<std::size_t>(stored - state_->images.begin());
  PdfPage& p = state_->pages.at(page);
  // The page lists each image once, however many times it is drawn there.
  if (std::find(p.images.begin(), p.images.end(), index) == p.images.end()) p.images.push_back(index);
  // q and Q save and restore the graphics state around the image. The cm matrix scales the image's
  // unit square to w by h and moves it to `at`.
  p.content += fmt::format("q\n{} 0 0 {} {} {} cm\n/Im{} Do\nQ\n", num(w), num(h), num(at.x), num(at.y), index);
}

namespace {

// Objects are numbered up front and written in order: 1 catalogue, 2 page
// tree, 3 information, five per font, one per image, three per page.
class Serializer {
 public:
  // Object numbers start at 1, and offsets_[n - 1] holds object n's byte offset for the xref
  // table. Beginning a higher number grows the vector, leaving offset 0 for objects not yet
  // written.
  void begin(std::size_t object) {
    if (offsets_.size() < object) offsets_.resize(object);
    offsets_[object - 1] = out_.size();
    out_ += fmt::format("{} 0 obj\n", object);
  }
  void dict(std::size_t object, std::string_view body) {
    begin(object);
    out_ += body;
    out_ += "\nendobj\n";
  }
  // A stream compressed with Flate; `extra` goes into its dictionary.
  Result<void> stream(std::size_t object, std::string_view data, std::string_view extra = {}) {
    // The data is compressed before anything is written, so a failure leaves no half-written
    // object; /Length is the compressed size.
    Result<std::string> packed = deflate(data);
    if (!packed) return packed.take_error();
    begin(object);
    out_ += fmt::format("<< /Length {} /Filter /FlateDecode{} >>\nstream\n", packed->size(), extra);
    out_ += *packed;
    out_ += "\nendstream\nendobj\n";
    return {};
  }
  std::string finish(std::size_t root, std::size_t info) {
    const std::size_t xref = out_.size();
    // The table starts at object 0, the head of the free list, so it counts offsets_.size() + 1
    // entries. Each offset is padded to ten digits.
    out_ += fmt::format("xref\n0 {}\n0000000000 65535 f \n", offsets_.size() + 1);
    for (std::size_t offset : offsets_) out_ += fmt::format("{:010} 00000 n \n", offset);
    out_ += fmt::format("trailer\n<< /Size {} /Root {} /Info {} >>\nstartxref\n{}\n%%EOF\n", offsets_.size() + 1,
                        ref(root), ref(info), xref);
    // out_ is moved out, so a Serializer can finish only once.
    return std::move(out_);
  }
  std::string& out() { return out_; }

 private:
  // The version header is followed by a comment of four bytes above 127, which marks the file as
  // binary.
  std::string out_ = "%PDF-1.3\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets_;
};

// Gives one "g [w]" entry per drawn glyph, with the advance rounded. Any glyph not listed takes
// the /DW default of 1000.
std::string widths(const PdfFont& f) {
  std::string w;
  for (std::uint32_t g : f.used) w += fmt::format("{} [{}] ", g, num(std::round(f.font.advance(g))));
  return w;
}

}  // namespace

Result<std::string> PdfDocument::serialize() const {
  const State& s = *state_;
  // The non-finite check comes first, so no bytes are built for a document that fails.
  if (s.non_finite_page) {
    return Result<std::string>::failure(
        fmt::format("nombre non fini à dessiner en page {} du rapport", *s.non_finite_page + 1));
  }
  constexpr std::size_t catalog = 1, page_tree = 2, info = 3;
  const std::size_t first_font = 4;
  const std::size_t first_image = first_font + 5 * s.fonts.size();
  // For example, with one font and two images: the font takes objects 4 to 8 and the images 9 and
  // 10. Page 0 is 11, with content 12 and layer 13, and page 1 starts at 14.
  const std::size_t first_page = first_image + s.images.size();
  auto page_object = [&](std::size_t i) { return first_page + 3 * i; };
  auto layer_object = [&](std::size_t i) { return first_page + 3 * i + 2; };

  Serializer out;
  std::string layers, kids;
  for (std::size_t i = 0; i < s.pages.size(); ++i) {
    layers += ref(layer_object(i)) + " ";
    kids += ref(page_object(i)) + " ";
  }
  // Every page's layer is declared as an optional-content group and listed in the default order,
  // so viewers show all layers.
  out.dict(catalog, fmt::format("<< /Type /Catalog /Pages {} /OCProperties << /OCGs [{}] /D << /Order [{}] >> >> >>",
                                ref(page_tree), layers, layers));
  out.dict(page_tree, fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, s.pages.size()));
  out.dict(info, fmt::format("<< /Title {} >>", utf16_hex(s.title)));

  for (std::size_t i = 0; i < s.fonts.size(); ++i) {
    const PdfFont& f = s.fonts[i];
    const std::size_t o = first_font + 5 * i;
    std::string program = f.font.subset(f.used);
    // subset returns an empty string when it cannot subset; the whole font is then embedded, and
    // its name takes no tag.
    const bool is_subset = !program.empty();
    if (!is_subset) program = f.font.bytes();
    const FontMetrics& m = f.font.metrics();
    const std::string name = (is_subset ? subset_tag(f.used) + "+" : std::string()) + m.postscript_name;
    out.dict(o, fmt::format("<< /Type /Font /Subtype /Type0 /BaseFont /{} /Encoding /Identity-H "
                            "/DescendantFonts [{}] /ToUnicode {} >>",
                            name, ref(o + 1), ref(o + 4)));
    out.dict(o + 1, fmt::format("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /{} "
                                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                                "/FontDescriptor {} /DW 1000 /W [{}] /CIDToGIDMap /Identity >>",
                                name, ref(o + 2), widths(f)));
    out.dict(o + 2, fmt::format("<< /Type /FontDescriptor /FontName /{} /Flags {} /FontBBox [{} {} {} {}] "
                                "/ItalicAngle {} /Ascent {} /Descent {} /CapHeight {} /StemV 80 /FontFile2 {} >>",
                                name, m.fixed_pitch ? 5 : 4, m.bbox[0], m.bbox[1], m.bbox[2], m.bbox[3],
                                num(m.italic_angle), m.ascent, m.descent, m.cap_height, ref(o + 3)));
    // /Length1 is the uncompressed length of the font program.
    if (Result<void> r = out.stream(o + 3, program, fmt::format(" /Length1 {}", program.size())); !r) {
      return r.take_error();
    }
    if (Result<void> r = out.stream(o + 4, to_unicode_cmap(f.unicode)); !r) return r.take_error();
  }

  for (std::size_t i = 0; i < s.images.size(); ++i) {
    const RgbImage& image = s.images[i];
    // The pixels go out as raw bytes, three per pixel row by row, as DeviceRGB at 8 bits expects.
    const std::string_view pixels(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
    const std::string extra = fmt::format(" /Type /XObject /Subtype /Image /Width {} /Height {} "
                                          "/ColorSpace /DeviceRGB /BitsPerComponent 8",
                                          image.width, image.height);
    if (Result<void> r = out.stream(first_image + i, pixels, extra); !r) return r.take_error();
  }

  std::string fonts;
  // Every page lists every font, but only the images drawn on that page.
  for (std::size_t i = 0; i < s.fonts.size(); ++i) fonts += fmt::format("/F{} {} ", i, ref(first_font + 5 * i));
  for (std::size_t i = 0; i < s.pages.size(); ++i) {
    const PdfPage& p = s.pages[i];
    std::string images;
    for (std::size_t k : p.images) images += fmt::format("/Im{} {} ", k, ref(first_image + k));
    out.dict(page_object(i),
             fmt::format("<< /Type /Page /Parent {} /MediaBox [0 0 {} {}] /Contents {} "
                         "/Resources << /ProcSet [/PDF /Text /ImageC] /Font << {}>> /XObject << {}>> "
                         "/Properties << /L {} >> >> >>",
                         ref(page_tree), num(p.width_pt), num(p.height_pt), ref(page_object(i) + 1), fonts,
                         images, ref(layer_object(i))));
    // The whole content is wrapped in one marked-content block tied to /L, which names this page's
    // layer, so hiding the layer hides everything on the page.
    const std::string content = "/OC /L BDC\n" + p.content + "EMC\n";
    if (Result<void> r = out.stream(page_object(i) + 1, content); !r) return r.take_error();
    // The layer's name is written as a UTF-16BE hex string, like the title.
    out.dict(layer_object(i), fmt::format("<< /Type /OCG /Name {} >>", utf16_hex(p.layer_name)));
  }
  return out.finish(catalog, info);
}

}  // namespace vibrel
