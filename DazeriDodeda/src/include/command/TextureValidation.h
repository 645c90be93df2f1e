#pragma once

// Checks of texture records before anything is recorded from them: enumerations inside the
// ranges the renderers translate, sizes and pitches that fit the types they are handed in.
// Each check logs an error naming the fault and returns false.

#include <DazeriDodeda/ResourceProperties.h>

#include <cstddef>

namespace dazeridodeda
{

// Format, data type, target, swizzle and every level's image size of a texture.
bool isRecordableTexture(const TextureProperties& properties);

// Format, data type, extent, source pitches and size of one sub-image of a batched update.
bool isRecordableSubImage(const TextureDataProperties& subImage);

// Every sub-image of a batch.
bool isRecordableBatch(const TextureUpdateBatchDataProperties& properties);

} // namespace dazeridodeda
