// WavesGenerator: runs the ocean simulation of a scene. At load it builds the FFT, the Gaussian noise
// and three cascades (long, medium and short waves); every frame it advances them and requests a
// copy of the long-wave displacement back to the CPU, which answers water-height queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/list.h"
#include "engine/gpu/compute_shader.h"
#include "engine/gpu/float_texture.h"
#include "engine/gpu/readback.h"
#include "engine/scene/reflection.h"
#include "game/ocean/fast_fourier_transform.h"
#include "game/ocean/texture_size.h"
#include "game/ocean/waves_cascade.h"
#include "game/ocean/waves_settings.h"

namespace game {

class WavesGenerator : public pel::Behaviour {
public:
    std::shared_ptr<WavesCascade> cascade0, cascade1, cascade2;
    TextureSize size = 256;
    pel::List<pel::Asset<WavesSettings>> wavesSettingsArray;
    pel::Asset<WavesSettings> wavesSettings;
    bool alwaysRecalculateInitials = false;
    // The FFT's batched path (two dispatches for the fields of every cascade of a size) rather than
    // its stage path.
    bool batchedFFT = true;
    float lengthScale0 = 250;
    float lengthScale1 = 17;
    float lengthScale2 = 5;
    pel::Asset<pel::gpu::ComputeShader> fftShader;
    pel::Asset<pel::gpu::ComputeShader> initialSpectrumShader;
    pel::Asset<pel::gpu::ComputeShader> timeDependentSpectrumShader;
    pel::Asset<pel::gpu::ComputeShader> texturesMergerShader;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Stores the sea state under "SeaSick", selects its preset and recomputes the initial spectra.
    // An index the preset list has no entry for is refused (one log line), storing nothing.
    void SetWaveSettings(int state);

    // Displacement (metres) of the surface point whose undisplaced horizontal position is (p.x, p.z),
    // from the long-wave cascade's last completed readback. p.y is ignored.
    pel::Vec3 GetWaterDisplacement(pel::Vec3 position) const;
    // Height of the water surface above or below (p.x, p.z).
    float GetWaterHeight(pel::Vec3 position) const;

    // How far (metres, per axis) the waves may move a point of the surface: the long waves' largest
    // displacement in the last readback with room for the finer cascades and for the waves that
    // rise while the next copy is on its way; before the first copy, what the roughest sea needs.
    pel::Vec3 displacementBound() const { return displacementBound_; }

    // The grid of the two short cascades: size, or size / 2 at ocean detail "low" (the long waves,
    // which move the ship, stay as they are), about half the simulation's cost. A change of the
    // setting takes effect on the next frame.
    int shortCascadeSize() const;

    // The completion of a readback request (public for tests).
    void ReadbackCompleted(const pel::gpu::Readback& result);

    // The noise in use, and whether it came from the packaged file.
    const std::shared_ptr<pel::gpu::FloatTexture>& noise() const { return gaussianNoise_; }
    bool noiseFromFile() const { return noiseFromFile_; }

    static void reflect(pel::Reflector<WavesGenerator>& r);

    // The packaged noise's asset name for a size.
    static std::string noiseTextureName(int size);

private:
    void InitialiseCascades();
    // Brings the short cascades to the size the ocean detail asks for.
    void ApplyOceanDetail();
    // The long cascade's FFT when the short cascades are as long, else one of their own size.
    std::shared_ptr<FastFourierTransform> shortFftOfSize(int shortSize) const;
    // Gives the cascades of each size one fields buffer, so that their transforms take one rows and
    // one columns dispatch between them.
    void ShareFieldsBySize();
    std::shared_ptr<pel::gpu::FloatTexture> GetNoiseTexture(int noiseSize);
    std::shared_ptr<pel::gpu::FloatTexture> GenerateNoiseTexture(int noiseSize, bool saveIntoAssetFile);
    static float NormalRandom();
    void requireShaders() const;

    std::shared_ptr<pel::gpu::FloatTexture> gaussianNoise_;
    std::shared_ptr<FastFourierTransform> fft_, shortFft_;
    struct SharedFields {
        std::shared_ptr<FastFourierTransform> fft;
        FastFourierTransform::BufferPtr buffer;
        int count = 0;
    };
    std::vector<SharedFields> sharedFields_;
    std::uint64_t qualityVersion_ = 0;
    std::shared_ptr<pel::gpu::FloatTexture> physicsReadback_;
    bool noiseFromFile_ = false;
    pel::Vec3 displacementBound_{kFirstDisplacementBound, kFirstDisplacementBound, kFirstDisplacementBound};
    static constexpr float kFirstDisplacementBound = 12;
    // The preset whose problem was last reported, so a bad preset is reported once, not every frame.
    const WavesSettings* reportedPreset_ = nullptr;
};

}
