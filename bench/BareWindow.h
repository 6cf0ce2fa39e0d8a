#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// The baseline the window figures are measured against: a bare SDL2 program with the game's window
// (640 x 960, no depth or stencil buffer, the same renderer flags) that only clears and presents, 60
// times a second on an absolute schedule, for `seconds`. A benchmark runs it as its own program again
// (`runAsBareWindow`), so that its processor time and peak memory are a process's of their own.
inline int runBareWindow(double seconds) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 960,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window
                                 ? SDL_CreateRenderer(window, -1,
                                                      SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                                          SDL_RENDERER_PRESENTVSYNC)
                                 : nullptr;
    if (!renderer) {
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    auto deadline = start;
    while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(seconds)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        deadline += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(deadline);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// The arguments that start a benchmark program again as the bare window for `seconds`.
inline bool isBareWindowCall(int argc, char** argv) {
    return argc == 3 && std::strcmp(argv[1], "--bare-window") == 0;
}

// The main of a benchmark program that measures against the bare window: the benchmarks, or the bare
// window itself when the program is started again as one.
inline int runBenchmarksOrBareWindow(int argc, char** argv) {
    if (isBareWindowCall(argc, argv)) {
        return runBareWindow(std::atof(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
