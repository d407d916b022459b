// The drawing library, loaded only when something is drawn. The answers that draw nothing (the
// version, the events, the cut-off table) never need it, so the program is not linked against cairo
// and its font library: the cairo and fontconfig functions the report and the live view call are
// defined here and forward to the libraries, which are opened (once) by the first of them. A
// machine without them gets one line that says which library is missing, and status 1, at the first
// drawing.
#include <cairo.h>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/exits.h"

namespace {

// The run-time names of the two libraries: their sonames, which the package depends on by hand.
constexpr const char* cairo_library = "libcairo.so.2";
// The loader is given this name as it stands, version number included, so a package with only the
// unversioned development link would not satisfy it. No link step checks the string: if the
// library's soname changes, it has to be changed here by hand.
constexpr const char* font_library = "libfontconfig.so.1";

// The library `name`, opened at its first use; a machine without it ends the program here.
void* opened(const char* name)
{
    // RTLD_NOW binds the library's own undefined functions at once, so an incomplete installation
    // fails here with a message and not halfway through a page. RTLD_LOCAL keeps the library's
    // names out of the global scope, where they would meet the functions of the same names defined
    // below; they are reached through this handle alone.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror hands out its message once and then forgets it, so it is asked a single time and
        // the pointer kept for the tests below. It may be null, and a null pointer must not reach
        // a %s.
        const char* why = dlerror();
        // The reason and its brackets are three separate arguments, so they appear or vanish
        // together: with the reason "no such file" the line ends "cannot be loaded (no such
        // file)", and without one it ends "cannot be loaded".
        std::fprintf(stderr, "zovkcal: the drawing library %s cannot be loaded%s%s%s\n", name,
                     why != nullptr ? " (" : "", why != nullptr ? why : "", why != nullptr ? ")" : "");
        // The callers count on this call not coming back. If it did, the null handle would be kept
        // for the rest of the run, and glibc takes a null handle in dlsym as a search of the
        // default scope, not as an error.
        end_process(ExitStatus::failure);
    }
    // Not null from here on. The handle is not closed again in this code, because the function
    // pointers taken from it are kept until the process ends.
    return handle;
}
// Handed to symbol() as a function and not as a ready handle, so that the library is opened only
// when a function of it is first looked up.
void* cairo_handle()
{
    // A static inside the function is set at the first call; at namespace scope it would load the
    // library at every start, even for answers that draw nothing. C++ runs the initialiser once
    // even when two threads arrive together, so all the cairo forwarders share one dlopen.
    static void* const handle = opened(cairo_library);
    return handle;
}
// The fontconfig counterpart. The pattern that FcFontMatch returns through this handle is later
// passed to cairo_ft_font_face_create_for_pattern, so cairo and this program have to work with the
// same copy of fontconfig; the loader sees to that by sharing one loaded library per soname.
void* font_handle()
{
    // Held apart from cairo's handle, so either library may be the first to be opened. Making a
    // ReportFonts, for example, calls FcNameParse before it calls anything of cairo's.
    static void* const handle = opened(font_library);
    return handle;
}

// The function `name` of the library whose handle `library` gives; a library without it (one older
// than the calls the program makes) ends the program as a missing library does.
template <typename Function>
Function symbol(void* (*library)(), const char* name)
{
    // Calling library() comes first: it opens the library if need be, or ends the program, so
    // dlsym gets a real handle. The plain name is enough because these are C functions, whose
    // symbols carry no encoded parameter types.
    void* function = dlsym(library(), name);
    // Null can be read as "not found" here because the address of a function is not null; for data
    // symbols dlsym's result alone would not settle it.
    if (function == nullptr) {
        std::fprintf(stderr, "zovkcal: the drawing library has no function %s\n", name);
        // This must not return either, or the forwarder would store a null pointer and call it.
        // The check is made per function at its first call and not when the library is opened, so
        // an older library still serves every drawing that keeps to the functions it has.
        end_process(ExitStatus::failure);
    }
    // C++ leaves the conversion from an object pointer to a function pointer to the
    // implementation; POSIX requires it to work for what dlsym returns. The target type comes from
    // the header's declaration, so the call is made with the signature the program was compiled
    // against.
    return reinterpret_cast<Function>(function);
}

// The result type of a library function.
template <typename Function>
struct ResultOf;
// Takes the result type out of a function pointer type by matching its parts: for
// cairo_get_line_width the type is double (*)(cairo_t*), so Result is double and Arguments is
// cairo_t*. The general template has no body, so a type that is not a plain function pointer stops
// the build.
template <typename Result, typename... Arguments>
struct ResultOf<Result (*)(Arguments...)> {
    using type = Result;
};

}  // namespace

// FORWARD: a function of a library that returns a value; FORWARD_VOID: one that returns none. The
// library is the one its name belongs to: Fc... to fontconfig, the rest to cairo.
#define LIBRARY_OF(name) (#name[0] == 'F' ? font_handle : cairo_handle)
// `params` and `args` each come in their own brackets, which lets a list with commas pass as one
// macro argument. The result type is read from the header, and parameter types that differ from
// the header's clash with its declaration and do not compile. The order inside `args` has no such
// guard: swapping x and y, both double, would build and draw wrongly. The lookup sits in a static,
// so the first cairo_get_target call runs dlsym and later ones go straight through the stored
// pointer.
#define FORWARD(name, params, args)                                                              \
    extern "C" ResultOf<decltype(&::name)>::type name params                                                \
    {                                                                                            \
        static const auto function = symbol<decltype(&::name)>(LIBRARY_OF(name), #name);         \
        return function args;                                                                    \
    }
// Used on a function that does return a value, this does not compile, since void disagrees with
// the header. As an example of the whole path, the first cairo_line_to of a run picks cairo_handle
// by the leading 'c', opens libcairo if no earlier call has, finds "cairo_line_to" and calls it
// with the arguments unchanged; the next one only makes the call.
#define FORWARD_VOID(name, params, args)                                                         \
    extern "C" void name params                                                                  \
    {                                                                                            \
        static const auto function = symbol<decltype(&::name)>(LIBRARY_OF(name), #name);         \
        function args;                                                                           \
    }

// Each line defines one function under the library's own name, so drawing code such as Canvas
// calls it as if it were linked in the usual way. A cairo or fontconfig function newly used in the
// program needs its line here, or the link fails for want of a definition; a second line for the
// same name is a redefinition. The order of the lines does not matter. A function that is not
// called is not looked up, so its line asks nothing of the installed library, though the headers
// used for the build must declare it. Pointers pass through untouched, with the library's own
// rules of ownership.
FORWARD(FcConfigSubstitute, (FcConfig *config, FcPattern *p, FcMatchKind kind), (config, p, kind))
FORWARD_VOID(FcDefaultSubstitute, (FcPattern *pattern), (pattern))
FORWARD(FcFontMatch, (FcConfig *config, FcPattern *p, FcResult *result), (config, p, result))
FORWARD(FcNameParse, (const FcChar8 *name), (name))
FORWARD_VOID(FcPatternDestroy, (FcPattern *p), (p))
FORWARD(FcPatternGetString, (const FcPattern *p, const char *object, int n, FcChar8 ** s), (p, object, n, s))
FORWARD_VOID(cairo_arc, (cairo_t *cr, double xc, double yc, double radius, double angle1, double angle2), (cr, xc, yc, radius, angle1, angle2))
FORWARD_VOID(cairo_arc_negative, (cairo_t *cr, double xc, double yc, double radius, double angle1, double angle2), (cr, xc, yc, radius, angle1, angle2))
FORWARD_VOID(cairo_clip, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_close_path, (cairo_t *cr), (cr))
FORWARD(cairo_create, (cairo_surface_t *target), (target))
FORWARD_VOID(cairo_destroy, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_fill, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_font_face_destroy, (cairo_font_face_t *font_face), (font_face))
FORWARD(cairo_font_face_status, (cairo_font_face_t *font_face), (font_face))
FORWARD(cairo_font_options_create, (void), ())
FORWARD_VOID(cairo_font_options_destroy, (cairo_font_options_t *options), (options))
FORWARD_VOID(cairo_font_options_set_antialias, (cairo_font_options_t *options, cairo_antialias_t antialias), (options, antialias))
FORWARD_VOID(cairo_font_options_set_hint_metrics, (cairo_font_options_t *options, cairo_hint_metrics_t hint_metrics), (options, hint_metrics))
FORWARD_VOID(cairo_font_options_set_hint_style, (cairo_font_options_t *options, cairo_hint_style_t hint_style), (options, hint_style))
FORWARD(cairo_ft_font_face_create_for_pattern, (FcPattern *pattern), (pattern))
FORWARD(cairo_image_surface_create, (cairo_format_t format, int width, int height), (format, width, height))
FORWARD(cairo_image_surface_get_data, (cairo_surface_t *surface), (surface))
FORWARD(cairo_image_surface_get_height, (cairo_surface_t *surface), (surface))
FORWARD(cairo_image_surface_get_stride, (cairo_surface_t *surface), (surface))
FORWARD(cairo_image_surface_get_width, (cairo_surface_t *surface), (surface))
FORWARD_VOID(cairo_line_to, (cairo_t *cr, double x, double y), (cr, x, y))
FORWARD_VOID(cairo_move_to, (cairo_t *cr, double x, double y), (cr, x, y))
FORWARD_VOID(cairo_new_path, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_new_sub_path, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_paint, (cairo_t *cr), (cr))
FORWARD(cairo_pdf_surface_create_for_stream, (cairo_write_func_t write_func, void *closure, double width_in_points, double height_in_points), (write_func, closure, width_in_points, height_in_points))
FORWARD_VOID(cairo_pdf_surface_set_metadata, (cairo_surface_t *surface, cairo_pdf_metadata_t metadata, const char *utf8), (surface, metadata, utf8))
FORWARD_VOID(cairo_rectangle, (cairo_t *cr, double x, double y, double width, double height), (cr, x, y, width, height))
FORWARD_VOID(cairo_restore, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_save, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_scale, (cairo_t *cr, double sx, double sy), (cr, sx, sy))
FORWARD_VOID(cairo_set_dash, (cairo_t *cr, const double *dashes, int num_dashes, double offset), (cr, dashes, num_dashes, offset))
FORWARD_VOID(cairo_set_font_face, (cairo_t *cr, cairo_font_face_t *font_face), (cr, font_face))
FORWARD_VOID(cairo_set_font_options, (cairo_t *cr, const cairo_font_options_t *options), (cr, options))
FORWARD_VOID(cairo_set_font_size, (cairo_t *cr, double size), (cr, size))
FORWARD_VOID(cairo_set_line_cap, (cairo_t *cr, cairo_line_cap_t line_cap), (cr, line_cap))
FORWARD_VOID(cairo_set_line_join, (cairo_t *cr, cairo_line_join_t line_join), (cr, line_join))
FORWARD_VOID(cairo_set_line_width, (cairo_t *cr, double width), (cr, width))
FORWARD_VOID(cairo_set_source_rgb, (cairo_t *cr, double red, double green, double blue), (cr, red, green, blue))
FORWARD_VOID(cairo_set_source_rgba, (cairo_t *cr, double red, double green, double blue, double alpha), (cr, red, green, blue, alpha))
FORWARD_VOID(cairo_show_page, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_show_text, (cairo_t *cr, const char *utf8), (cr, utf8))
FORWARD(cairo_status, (cairo_t *cr), (cr))
FORWARD(cairo_status_to_string, (cairo_status_t status), (status))
FORWARD_VOID(cairo_stroke, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_surface_destroy, (cairo_surface_t *surface), (surface))
FORWARD_VOID(cairo_surface_finish, (cairo_surface_t *surface), (surface))
FORWARD_VOID(cairo_surface_flush, (cairo_surface_t *surface), (surface))
FORWARD(cairo_surface_status, (cairo_surface_t *surface), (surface))
FORWARD(cairo_surface_write_to_png, (cairo_surface_t *surface, const char *filename), (surface, filename))
FORWARD(cairo_svg_surface_create_for_stream, (cairo_write_func_t write_func, void *closure, double width_in_points, double height_in_points), (write_func, closure, width_in_points, height_in_points))
FORWARD_VOID(cairo_svg_surface_set_document_unit, (cairo_surface_t *surface, cairo_svg_unit_t unit), (surface, unit))
FORWARD_VOID(cairo_text_extents, (cairo_t *cr, const char *utf8, cairo_text_extents_t *extents), (cr, utf8, extents))
FORWARD_VOID(cairo_translate, (cairo_t *cr, double tx, double ty), (cr, tx, ty))
FORWARD_VOID(cairo_rotate, (cairo_t *cr, double angle), (cr, angle))
FORWARD_VOID(cairo_curve_to, (cairo_t *cr, double x1, double y1, double x2, double y2, double x3, double y3), (cr, x1, y1, x2, y2, x3, y3))
FORWARD_VOID(cairo_rel_line_to, (cairo_t *cr, double dx, double dy), (cr, dx, dy))
FORWARD_VOID(cairo_rel_move_to, (cairo_t *cr, double dx, double dy), (cr, dx, dy))
FORWARD_VOID(cairo_pdf_surface_set_size, (cairo_surface_t *surface, double width_in_points, double height_in_points), (surface, width_in_points, height_in_points))
FORWARD(cairo_pdf_surface_create, (const char *filename, double width_in_points, double height_in_points), (filename, width_in_points, height_in_points))
FORWARD(cairo_svg_surface_create, (const char *filename, double width_in_points, double height_in_points), (filename, width_in_points, height_in_points))
FORWARD_VOID(cairo_stroke_preserve, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_fill_preserve, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_set_fill_rule, (cairo_t *cr, cairo_fill_rule_t fill_rule), (cr, fill_rule))
FORWARD_VOID(cairo_get_current_point, (cairo_t *cr, double *x, double *y), (cr, x, y))
FORWARD_VOID(cairo_identity_matrix, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_user_to_device, (cairo_t *cr, double *x, double *y), (cr, x, y))
FORWARD_VOID(cairo_device_to_user, (cairo_t *cr, double *x, double *y), (cr, x, y))
FORWARD_VOID(cairo_select_font_face, (cairo_t *cr, const char *family, cairo_font_slant_t slant, cairo_font_weight_t weight), (cr, family, slant, weight))
FORWARD_VOID(cairo_font_extents, (cairo_t *cr, cairo_font_extents_t *extents), (cr, extents))
FORWARD_VOID(cairo_set_miter_limit, (cairo_t *cr, double limit), (cr, limit))
FORWARD_VOID(cairo_reset_clip, (cairo_t *cr), (cr))
FORWARD(cairo_image_surface_create_for_data, (unsigned char *data, cairo_format_t format, int width, int height, int stride), (data, format, width, height, stride))
FORWARD_VOID(cairo_surface_mark_dirty, (cairo_surface_t *surface), (surface))
FORWARD_VOID(cairo_set_operator, (cairo_t *cr, cairo_operator_t op), (cr, op))
FORWARD_VOID(cairo_push_group, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_pop_group_to_source, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_paint_with_alpha, (cairo_t *cr, double alpha), (cr, alpha))
FORWARD_VOID(cairo_text_path, (cairo_t *cr, const char *utf8), (cr, utf8))
FORWARD_VOID(cairo_stroke_extents, (cairo_t *cr, double *x1, double *y1, double *x2, double *y2), (cr, x1, y1, x2, y2))
FORWARD_VOID(cairo_fill_extents, (cairo_t *cr, double *x1, double *y1, double *x2, double *y2), (cr, x1, y1, x2, y2))
FORWARD_VOID(cairo_clip_preserve, (cairo_t *cr), (cr))
FORWARD(cairo_get_line_width, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_matrix_init_identity, (cairo_matrix_t *matrix), (matrix))
FORWARD_VOID(cairo_transform, (cairo_t *cr, const cairo_matrix_t *matrix), (cr, matrix))
FORWARD_VOID(cairo_set_matrix, (cairo_t *cr, const cairo_matrix_t *matrix), (cr, matrix))
FORWARD_VOID(cairo_get_matrix, (cairo_t *cr, cairo_matrix_t *matrix), (cr, matrix))
FORWARD_VOID(cairo_pdf_surface_restrict_to_version, (cairo_surface_t *surface, cairo_pdf_version_t version), (surface, version))
FORWARD(cairo_pattern_create_rgba, (double red, double green, double blue, double alpha), (red, green, blue, alpha))
FORWARD_VOID(cairo_pattern_destroy, (cairo_pattern_t *pattern), (pattern))
FORWARD_VOID(cairo_set_source, (cairo_t *cr, cairo_pattern_t *source), (cr, source))
FORWARD_VOID(cairo_surface_set_fallback_resolution, (cairo_surface_t *surface, double x_pixels_per_inch, double y_pixels_per_inch), (surface, x_pixels_per_inch, y_pixels_per_inch))
FORWARD_VOID(cairo_set_antialias, (cairo_t *cr, cairo_antialias_t antialias), (cr, antialias))
FORWARD(cairo_pdf_surface_add_outline, (cairo_surface_t *surface, int parent_id, const char *utf8, const char *link_attribs, cairo_pdf_outline_flags_t flags), (surface, parent_id, utf8, link_attribs, flags))
FORWARD(cairo_image_surface_create_from_png, (const char *filename), (filename))
FORWARD(cairo_image_surface_get_format, (cairo_surface_t *surface), (surface))
FORWARD_VOID(cairo_pdf_surface_set_page_label, (cairo_surface_t *surface, const char *utf8), (surface, utf8))
FORWARD(cairo_get_target, (cairo_t *cr), (cr))
FORWARD(cairo_surface_get_type, (cairo_surface_t *surface), (surface))
FORWARD(cairo_pattern_create_linear, (double x0, double y0, double x1, double y1), (x0, y0, x1, y1))
FORWARD_VOID(cairo_pattern_add_color_stop_rgb, (cairo_pattern_t *pattern, double offset, double red, double green, double blue), (pattern, offset, red, green, blue))
FORWARD_VOID(cairo_pattern_add_color_stop_rgba, (cairo_pattern_t *pattern, double offset, double red, double green, double blue, double alpha), (pattern, offset, red, green, blue, alpha))
FORWARD_VOID(cairo_user_to_device_distance, (cairo_t *cr, double *dx, double *dy), (cr, dx, dy))
FORWARD_VOID(cairo_device_to_user_distance, (cairo_t *cr, double *dx, double *dy), (cr, dx, dy))
FORWARD_VOID(cairo_set_source_surface, (cairo_t *cr, cairo_surface_t *surface, double x, double y), (cr, surface, x, y))
FORWARD(cairo_surface_create_similar, (cairo_surface_t *other, cairo_content_t content, int width, int height), (other, content, width, height))
FORWARD_VOID(cairo_mask, (cairo_t *cr, cairo_pattern_t *pattern), (cr, pattern))
FORWARD_VOID(cairo_mask_surface, (cairo_t *cr, cairo_surface_t *surface, double surface_x, double surface_y), (cr, surface, surface_x, surface_y))
FORWARD(cairo_get_dash_count, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_set_tolerance, (cairo_t *cr, double tolerance), (cr, tolerance))
FORWARD_VOID(cairo_svg_surface_restrict_to_version, (cairo_surface_t *surface, cairo_svg_version_t version), (surface, version))
FORWARD_VOID(cairo_show_glyphs, (cairo_t *cr, const cairo_glyph_t *glyphs, int num_glyphs), (cr, glyphs, num_glyphs))
FORWARD(cairo_pattern_create_for_surface, (cairo_surface_t *surface), (surface))
FORWARD_VOID(cairo_pattern_set_extend, (cairo_pattern_t *pattern, cairo_extend_t extend), (pattern, extend))
FORWARD(cairo_get_font_face, (cairo_t *cr), (cr))
FORWARD(cairo_scaled_font_create, (cairo_font_face_t *font_face, const cairo_matrix_t *font_matrix, const cairo_matrix_t *ctm, const cairo_font_options_t *options), (font_face, font_matrix, ctm, options))
FORWARD(cairo_get_scaled_font, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_scaled_font_text_extents, (cairo_scaled_font_t *scaled_font, const char *utf8, cairo_text_extents_t *extents), (scaled_font, utf8, extents))
FORWARD_VOID(cairo_clip_extents, (cairo_t *cr, double *x1, double *y1, double *x2, double *y2), (cr, x1, y1, x2, y2))
FORWARD_VOID(cairo_path_extents, (cairo_t *cr, double *x1, double *y1, double *x2, double *y2), (cr, x1, y1, x2, y2))
FORWARD(cairo_copy_path, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_path_destroy, (cairo_path_t *path), (path))
FORWARD_VOID(cairo_append_path, (cairo_t *cr, const cairo_path_t *path), (cr, path))
FORWARD(cairo_has_current_point, (cairo_t *cr), (cr))
FORWARD(cairo_get_source, (cairo_t *cr), (cr))
FORWARD_VOID(cairo_rel_curve_to, (cairo_t *cr, double dx1, double dy1, double dx2, double dy2, double dx3, double dy3), (cr, dx1, dy1, dx2, dy2, dx3, dy3))
FORWARD(cairo_surface_write_to_png_stream, (cairo_surface_t *surface, cairo_write_func_t write_func, void *closure), (surface, write_func, closure))
FORWARD(cairo_image_surface_create_from_png_stream, (cairo_read_func_t read_func, void *closure), (read_func, closure))
