/*
 * Renders each page to a grey 150-dpi image and encodes it. GIF goes through giflib into memory,
 * and PNG, JPEG and BMP go through QImageWriter into memory. Each of those pages then goes to its
 * own QSaveFile, and all of them are committed only after every page has been written. TIFF goes
 * through libtiff straight into the temporary path that SaveFileThrough supplies, one directory
 * per page. Library failures become EError with the Hungarian "cannot be written" sentence, the
 * affected path and the library's reason.
 */
#include "reports/uReportExportImage.h"

#include "toolkit/uToolErrors.h"
#include "toolkit/uToolFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

QImage GreyPage(const TPreparedReport& report, int page) {
    // One byte per pixel, so each pixel's byte serves directly as the GIF palette index and as the
    // 8-bit TIFF sample.
    return RenderReportPage(report, page, kImageDotsPerInch).convertToFormat(QImage::Format_Grayscale8);
}

EError WriteFailure(const QString& path, const QString& reason) {
    // The message is the Hungarian sentence with the path, then a carriage return, then the
    // library's reason.
    return EError(QStringLiteral("A fájl nem írható: %1\r%2").arg(path, reason));
}

// giflib's output callback appends to the QByteArray given as user data to EGifOpen. Returning the
// full length tells giflib that every byte was taken.
int AppendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// A grey page as a GIF of 256 grey levels.
QByteArray GifBytes(const QImage& grey) {
    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendToBuffer, &error);
    if (!gif) throw EError(QString::fromLatin1(GifErrorString(error)));
    // Palette entry n is the grey (n, n, n), so a Grayscale8 byte is its own colour index. The
    // unique_ptr frees the map on every exit, including throws.
    const std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> greys(GifMakeMapObject(256, nullptr), GifFreeMapObject);
    for (int level = 0; level < 256; ++level) greys->Colors[level] = GifColorType{GifByteType(level), GifByteType(level), GifByteType(level)};
    // Colour resolution 8 and background 0 go with the global grey map. The image is not
    // interlaced and has no local map.
    bool written = EGifPutScreenDesc(gif, grey.width(), grey.height(), 8, 0, greys.get()) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, grey.width(), grey.height(), false, nullptr) == GIF_OK;
    // One row per call, stopping at the first failure; only width bytes of each scan line are
    // passed, so Qt's row padding is not written.
    for (int row = 0; written && row < grey.height(); ++row)
        written = EGifPutLine(gif, const_cast<GifPixelType*>(grey.constScanLine(row)), grey.width()) == GIF_OK;
    // The error is read before closing because EGifCloseFile frees the handle. The close always
    // runs, even after a failed line, so the handle never leaks.
    const int lastError = gif->Error;
    if (EGifCloseFile(gif, &error) != GIF_OK || !written)
        throw EError(QString::fromLatin1(GifErrorString(written ? error : lastError)));
    return bytes;
}

// Encodes into memory with the named Qt image format. The writer's error string becomes the reason
// that ExportPageFiles places after the page's path.
QByteArray QtImageBytes(const QImage& grey, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(grey)) throw EError(writer.errorString());
    return bytes;
}

// PNG and any other format fall to "png"; TIFF never gets here, because ExportImages routes it to
// WriteTiff.
QByteArray PageBytes(const QImage& grey, TExportFormat format) {
    switch (format) {
    case TExportFormat::Gif:
        return GifBytes(grey);
    case TExportFormat::Jpeg:
        return QtImageBytes(grey, "jpeg");
    case TExportFormat::Bmp:
        return QtImageBytes(grey, "bmp");
    default:
        return QtImageBytes(grey, "png");
    }
}

// Every page's file is written before any of them takes its place.
void ExportPageFiles(const TPreparedReport& report, const QString& path, TExportFormat format) {
    // The files stay open until the end. A throw destroys the uncommitted QSaveFiles, which
    // discard their temporaries and leave existing files untouched. For example, "r.png" with
    // three pages fills r.png, r-2.png and r-3.png.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (int page = 0; page < report.PageCount(); ++page) {
        const QString pagePath = PageImagePath(path, page);
        QByteArray bytes;
        try {
            // A page is rendered and encoded before its file is opened, so an encoding failure
            // opens nothing for that page.
            bytes = PageBytes(GreyPage(report, page), format);
        } catch (const EError& error) {
            // The encoder's reason is reported with this page's own path, e.g. r-2.png rather than
            // r.png.
            throw WriteFailure(pagePath, error.Message());
        }
        files.push_back(std::make_unique<QSaveFile>(pagePath));
        OpenForSaving(*files.back());
        if (files.back()->write(bytes) != bytes.size()) throw WriteFailure(pagePath, files.back()->errorString());
    }
    for (const std::unique_ptr<QSaveFile>& file : files) CommitSaved(*file);
}

// Tags for one directory. The page number is from 0 with the page count beside it. MINISBLACK
// makes 0 black, as in Grayscale8. Deflate compression is used, with the strip height left to
// libtiff's default and 150 dots per inch.
void SetTiffPage(TIFF* tiff, const QImage& grey, int page, int pageCount) {
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_PAGENUMBER, uint16_t(page), uint16_t(pageCount));
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(grey.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(grey.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(kImageDotsPerInch));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(kImageDotsPerInch));
}

// Rows are written in order, stopping at the first failure. TIFFWriteDirectory closes this page's
// directory so the next page starts a new one.
bool WriteTiffPage(TIFF* tiff, const QImage& grey, int page, int pageCount) {
    SetTiffPage(tiff, grey, page, pageCount);
    for (int row = 0; row < grey.height(); ++row)
        if (TIFFWriteScanline(tiff, const_cast<uchar*>(grey.constScanLine(row)), uint32_t(row), 0) < 0) return false;
    return TIFFWriteDirectory(tiff) == 1;
}

// The library's complaint goes into the failure's message, not to the terminal.
int KeepTiffError(TIFF*, void* lastError, const char*, const char* format, va_list arguments) {
    // vsnprintf cuts a longer message to 511 characters. Each new message replaces the previous
    // one, so the last complaint is kept.
    char message[512];
    std::vsnprintf(message, sizeof message, format, arguments);
    *static_cast<QString*>(lastError) = QString::fromLocal8Bit(message);
    // A non-zero return stops libtiff from also passing the message to its global handler.
    return 1;
}

// Every page in one file, one directory per page.
void WriteTiff(const TPreparedReport& report, const QString& temporaryPath, const QString& path) {
    // The handler writes into this local string through the options, so every failure below can
    // quote libtiff's last complaint.
    QString lastError;
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepTiffError, &lastError);
    // encodeName gives the path in the local file-system encoding that libtiff's char path
    // expects. Failures name the final path, not the temporary one.
    TIFF* tiff = TIFFOpenExt(QFile::encodeName(temporaryPath).constData(), "w", options.get());
    if (!tiff) throw WriteFailure(path, lastError);
    bool written = true;
    for (int page = 0; written && page < report.PageCount(); ++page)
        written = WriteTiffPage(tiff, GreyPage(report, page), page, report.PageCount());
    // The flush result is kept because TIFFClose reports nothing. The close runs whether or not
    // writing succeeded, before any throw.
    written = written && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    if (!written) throw WriteFailure(path, lastError);
}

} // namespace

// Page 0 keeps the name. Later pages get "-n" before the suffix, with n = page + 1: "lista.png",
// page 2 gives "lista-3.png"; "lista" without a suffix, page 1, gives "lista-2". Only the part
// after the last dot counts as the suffix, so "a.b.png" gives "a.b-2.png".
QString PageImagePath(const QString& path, int page) {
    if (page == 0) return path;
    const QString suffix = QFileInfo(path).suffix();
    const QString numbered = (suffix.isEmpty() ? path : path.chopped(suffix.size() + 1)) + QStringLiteral("-%1").arg(page + 1);
    return suffix.isEmpty() ? numbered : numbered + QLatin1Char('.') + suffix;
}

// TIFF is one file written into SaveFileThrough's temporary path; every other format makes a file
// per page through ExportPageFiles.
void ExportImages(const TPreparedReport& report, const QString& path, TExportFormat format) {
    if (format == TExportFormat::Tiff)
        SaveFileThrough(path, [&](const QString& temporaryPath) { WriteTiff(report, temporaryPath, path); });
    else
        ExportPageFiles(report, path, format);
}
