// FFTW's single-precision 2D transform, the reference of the ocean's GPU FFT in its tests and its
// benchmark. The library is opened at run time, so only those two need it and nothing links it.
#pragma once

#include <algorithm>
#include <chrono>
#include <complex>
#include <vector>

#include <dlfcn.h>
#include <fftw3.h>

namespace game::test {

using Complex = std::complex<float>;

class Fftw {
public:
    Fftw()
    {
        library_ = dlopen("libfftw3f.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        plan_ = reinterpret_cast<decltype(&fftwf_plan_dft_2d)>(dlsym(library_, "fftwf_plan_dft_2d"));
        execute_ = reinterpret_cast<decltype(&fftwf_execute)>(dlsym(library_, "fftwf_execute"));
        destroy_ = reinterpret_cast<decltype(&fftwf_destroy_plan)>(dlsym(library_, "fftwf_destroy_plan"));
        cleanup_ = reinterpret_cast<decltype(&fftwf_cleanup)>(dlsym(library_, "fftwf_cleanup"));
    }
    ~Fftw()
    {
        if (!library_) return;
        // The planner keeps what it learnt in the library's own globals; closing the library without
        // freeing it first would leave that memory with nothing pointing at it.
        if (cleanup_) cleanup_();
        dlclose(library_);
    }
    Fftw(const Fftw&) = delete;
    Fftw& operator=(const Fftw&) = delete;

    bool available() const { return plan_ && execute_ && destroy_; }
    static const char* missing() { return "FFTW's libfftw3f.so.3 is not installed (scripts/install-deps.sh installs libfftw3-dev)"; }

    // An unnormalised 2D transform of n x n values (rows first): sign +1 (FFTW_BACKWARD) sums
    // exp(+2 pi i (kx x + ky y) / n), -1 (FFTW_FORWARD) the forward one.
    std::vector<Complex> transform(int n, const std::vector<Complex>& input, int sign) const
    {
        std::vector<Complex> in(input), out(input.size());
        fftwf_plan plan = plan_(n, n, data(in), data(out), sign, FFTW_ESTIMATE);
        execute_(plan);
        destroy_(plan);
        return out;
    }

    // Seconds per transform of a measured (FFTW_MEASURE) plan: the median of `repeats` single
    // transforms (a busy machine stretches some of them).
    double secondsPerTransform(int n, const std::vector<Complex>& input, int sign, int repeats) const
    {
        std::vector<Complex> in(input.size()), out(input.size());
        fftwf_plan plan = plan_(n, n, data(in), data(out), sign, FFTW_MEASURE);
        in = input;
        std::vector<double> seconds(static_cast<std::size_t>(std::max(repeats, 1)));
        for (double& s : seconds) {
            auto start = std::chrono::steady_clock::now();
            execute_(plan);
            s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        destroy_(plan);
        std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2), seconds.end());
        return seconds[seconds.size() / 2];
    }

private:
    static fftwf_complex* data(std::vector<Complex>& v) { return reinterpret_cast<fftwf_complex*>(v.data()); }

    void* library_ = nullptr;
    decltype(&fftwf_plan_dft_2d) plan_ = nullptr;
    decltype(&fftwf_execute) execute_ = nullptr;
    decltype(&fftwf_destroy_plan) destroy_ = nullptr;
    decltype(&fftwf_cleanup) cleanup_ = nullptr;
};

}
