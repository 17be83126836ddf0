#pragma once
// A clipboard whose raster copy is painted: the painter is run twice, on
// two recordings of the picture's pixels, so a test can see what the copy
// draws and that it draws the same each time.
#include <optional>
#include <string>

#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

class PaintingClipboard : public ScriptedUi {
public:
    bool SetClipboardPaintedPicture(const std::string& svg, CSize size,
                                    const PicturePainter& paint) override {
        picture = svg;
        pixels = size;
        for (std::optional<RecordingDrawContext>* raster : {&first, &second}) {
            raster->emplace(size);
            paint(**raster);
        }
        return true;
    }
    std::string picture;
    CSize pixels;
    std::optional<RecordingDrawContext> first, second;
};
