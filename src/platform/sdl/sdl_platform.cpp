/*
 * Implements the platform interfaces on SDL: clock, display with event handling, input, message
 * box and audio, along with the settings object. MakeSdlPlatform creates one shared SdlSession,
 * which initialises SDL and holds a DeviceState. The display and input owners each keep that
 * session alive and wrap a display and an input object bound to the same state. Events taken by
 * the display's PollEvent update that state (keys, mouse buttons, one game controller), and the
 * input object reads what was recorded. Audio runs on its own device through a callback that SDL
 * calls from its audio thread.
 */
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/folders.h"
#include "platform/picture_rect.h"
#include "platform/settings_store.h"

namespace platform::sdl {

namespace {

/// Game keys by SDL key code. Keys not listed are of no interest to the game.
int VkFromKeycode(SDL_Keycode key) {
  // SDL's codes within each of these ranges are consecutive, so the offset carries over: 'c' gives
  // 'A' + 2 = 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return vk::Return;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_KP_0: return vk::Numpad0;
    case SDLK_KP_1: return vk::Numpad0 + 1;
    case SDLK_KP_2: return vk::Numpad2;
    case SDLK_KP_3: return vk::Numpad0 + 3;
    case SDLK_KP_4: return vk::Numpad4;
    case SDLK_KP_5: return vk::Numpad0 + 5;
    case SDLK_KP_6: return vk::Numpad6;
    case SDLK_KP_7: return vk::Numpad0 + 7;
    case SDLK_KP_8: return vk::Numpad8;
    case SDLK_KP_9: return vk::Numpad0 + 9;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT: case SDLK_RALT: return vk::Menu;
    // 0 means no game key; Translate drops such events.
    default: return 0;
  }
}

/// Device state, kept from the events as they are taken from the queue, so
/// that a press and release within one frame are seen one after the other.
struct DeviceState {
  std::array<int, vk::Count> keys{};  ///< count of physical keys down per vk (left and right Shift, ...)
  bool mouseLeft = false, mouseRight = false;
  // One controller is used at a time; controllerId tells its events apart from those of other
  // pads.
  SDL_GameController* controller = nullptr;
  SDL_JoystickID controllerId = -1;
  JoystickState joystick;
  bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
  int stickX = 0, stickY = 0;

  // Merges the d-pad and the left stick into one pair of axes. A held d-pad direction replaces the
  // stick with the full range, -32768 or 32767. Left wins over right, and up wins over down.
  void UpdateJoystick() {
    joystick.present = controller != nullptr;
    joystick.x = dpadLeft ? -32768 : dpadRight ? 32767 : stickX;
    joystick.y = dpadUp ? -32768 : dpadDown ? 32767 : stickY;
  }
};

class TSdlClock final : public IClock {
 public:
  // Milliseconds since SDL was initialised, as a 32-bit count.
  uint32_t Milliseconds() override { return SDL_GetTicks(); }
  void Sleep(uint32_t ms) override { SDL_Delay(ms); }
};

class TSdlInput final : public IInputDevices {
 public:
  explicit TSdlInput(DeviceState& state) : state_(state) {}
  // Codes outside 0..vk::Count - 1 read as up instead of indexing outside keys.
  bool KeyDown(int vkCode) override { return vkCode >= 0 && vkCode < vk::Count && state_.keys[vkCode] > 0; }
  JoystickState Joystick() override { return state_.joystick; }
  bool MouseLeft() override { return state_.mouseLeft; }
  bool MouseRight() override { return state_.mouseRight; }

 private:
  DeviceState& state_;
};

class TSdlDisplay final : public IDisplayOutput {
 public:
  // The window is created hidden at 320x240, and SetMode sizes and shows it. A hardware renderer
  // is tried first, then the software one; failure of the window or of both renderers throws.
  explicit TSdlDisplay(DeviceState& state) : state_(state) {
    window_ = SDL_CreateWindow("Storyloom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240, SDL_WINDOW_HIDDEN);
    if (!window_) throw std::runtime_error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw std::runtime_error(std::string("SDL_CreateRenderer: ") + SDL_GetError());
    // Pixels stay sharp at every size: the texture is scaled by nearest neighbour.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // SDL reads the scale-quality hint when a texture is created, so the hint is set just before
    // this call. The texture keeps the picture's own size and is scaled when copied.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 320, 240);
    SDL_DisableScreenSaver();
    // The first attached device that SDL recognises as a game controller becomes the one in use.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (OpenController(i)) break;
  }
  // Frees the resources in the reverse order of their creation: the texture belongs to the
  // renderer, and the renderer belongs to the window.
  ~TSdlDisplay() override {
    if (state_.controller) SDL_GameControllerClose(state_.controller);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
  }

  // Full screen takes the desktop's own mode. A window gets the chosen scale, cut to the largest
  // scale that fits the desktop, or 1 without zoom. Example: windowScale 4 with a 1366x728 usable
  // area and no borders gives min(4, 3) = 3, a 960x720 window.
  void SetMode(ScreenMode mode, bool zoom) override {
    SDL_ShowCursor(SDL_ENABLE);
    mode_ = mode;
    if (mode == ScreenMode::FullScreen) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      const int scale = zoom ? std::min(options_.windowScale, LargestScale()) : 1;
      SDL_SetWindowSize(window_, kPictureWidth * scale, kPictureHeight * scale);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    UpdateVSync();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Runs after the window is shown and raised, so the cursor choice reflects the window's new
    // state.
    UpdateCursor();
  }

  void SetOptions(const DisplayOptions& options) override { options_ = options; }

  // The whole multiple the picture is drawn at, rounded down and at least 1. Example: a fitted
  // 1440x1080 rectangle gives min(4, 4) = 4.
  int PictureScale() override {
    PictureRect rect = Placement();
    return std::max(1, std::min(rect.w / kPictureWidth, rect.h / kPictureHeight));
  }

  void SetTitle(const std::string& utf8) override { SDL_SetWindowTitle(window_, utf8.c_str()); }

  void SetIcon(const std::vector<uint8_t>& rgba, int width, int height) override {
    // The size_t products avoid int overflow; a buffer smaller than width * height * 4 bytes is
    // refused.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return;
    // The surface uses the vector's bytes in place and is freed right after SDL_SetWindowIcon,
    // while rgba is still alive; the const_cast only satisfies SDL's signature.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  void Present(const uint16_t* pixels, int width, int height, int pitch) override {
    // Only a full 320x240 picture is shown; any other size leaves the screen as it was.
    if (width != kPictureWidth || height != kPictureHeight) return;
    // pitch counts 16-bit pixels and SDL wants bytes, hence the factor of 2.
    SDL_UpdateTexture(texture_, nullptr, pixels, pitch * 2);
    // Clearing to black fills the bars around a centred picture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    PictureRect rect = Placement();
    SDL_Rect dest{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
  }

  // With no event pointer, SDL waits without taking the event off the queue, so PollEvent still
  // sees it.
  void WaitEvent(uint32_t timeoutMs) override { SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs)); }

  bool PollEvent(Event& event) override {
    SDL_Event e;
    // Events that mean nothing to the game are taken and dropped here until one translates or the
    // queue is empty.
    while (SDL_PollEvent(&e)) {
      if (Translate(e, event)) return true;
    }
    return false;
  }

  bool Active() override {
    uint32_t flags = SDL_GetWindowFlags(window_);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
  }

 private:
  /// Where the picture goes in the window as it is now. A window the desktop
  /// resized keeps whole multiples, as full screen does by default.
  PictureRect Placement() {
    int w = 0, h = 0;
    // The renderer's output size is in pixels and can be larger than the window's size on
    // high-density displays; the window size is used only when that query fails.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    return PlacePicture(w, h, mode_ == ScreenMode::FullScreen ? options_.fullScreen : Scaling::Integer);
  }

  /// The largest whole multiple of the picture whose window fits the desktop.
  int LargestScale() {
    SDL_Rect usable{};
    // A failed display query returns a negative index, which falls back to the first display.
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
    // The borders are taken off the usable area first, so the whole window, frame included, fits.
    return LargestWindowScale(usable.w - left - right, usable.h - top - bottom);
  }

  /// Presents wait for the vertical blank only on a display of 60 Hz or
  /// more: the game's own clock sets its pace, and a slower display would
  /// hold every frame back.
  void UpdateVSync() {
    SDL_DisplayMode current{};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    // A failed query, or a reported rate below 59, turns vsync off whatever the option says.
    bool fastEnough = SDL_GetCurrentDisplayMode(display, &current) == 0 && current.refresh_rate >= 59;
    SDL_RenderSetVSync(renderer_, options_.vsync && fastEnough ? 1 : 0);
  }

  // Only devices with a game-controller mapping are taken. The id stored is the joystick instance
  // id, which is what controller events carry in `which`.
  bool OpenController(int index) {
    if (!SDL_IsGameController(index)) return false;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return false;
    state_.controller = c;
    state_.controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    state_.UpdateJoystick();
    return true;
  }

  void UpdateCursor() {
    // Hidden over the game while it has the focus; the normal arrow otherwise.
    SDL_ShowCursor(Active() ? SDL_DISABLE : SDL_ENABLE);
  }

  // Sets or clears one bit of the joystick's button mask; Translate uses bits 0 to 3 for A, B, X
  // and the right shoulder.
  static void SetButton(uint32_t& buttons, int bit, bool down) {
    if (down) buttons |= (1u << bit);
    else buttons &= ~(1u << bit);
  }

  // True, with `out` filled, when the event concerns the game; false makes PollEvent go on to the
  // next event.
  bool Translate(const SDL_Event& e, Event& out) {
    switch (e.type) {
      case SDL_QUIT:
        out = {Event::Kind::Quit};
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        int code = VkFromKeycode(e.key.keysym.sym);
        if (code == 0) return false;
        bool down = e.type == SDL_KEYDOWN;
        // Repeats leave the count alone; a press adds one and a release of that code clears it.
        if (!e.key.repeat) {
          int& n = state_.keys[code];
          n = down ? n + 1 : 0;
        }
        // The Alt modifier and the repeat flag travel with the event.
        out = {down ? Event::Kind::KeyDown : Event::Kind::KeyUp, code, (e.key.keysym.mod & KMOD_ALT) != 0, e.key.repeat != 0};
        return true;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) state_.mouseLeft = down;
        else if (e.button.button == SDL_BUTTON_RIGHT) state_.mouseRight = down;
        else return false;
        out = {Event::Kind::InputChanged};
        return true;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // For an added device `which` is a device index, as OpenController expects. A second pad
        // is not opened while one is in use.
        if (!state_.controller) OpenController(e.cdevice.which);
        out = {Event::Kind::InputChanged};
        return true;
      case SDL_CONTROLLERDEVICEREMOVED:
        // For a removed device `which` is an instance id, compared with controllerId.
        if (state_.controller && e.cdevice.which == state_.controllerId) {
          SDL_GameControllerClose(state_.controller);
          state_.controller = nullptr;
          state_.controllerId = -1;
          state_.joystick = {};
          state_.stickX = state_.stickY = 0;
          state_.dpadUp = state_.dpadDown = state_.dpadLeft = state_.dpadRight = false;
          // The old pad's axes and buttons are cleared first, so nothing stays held; then the
          // first other controller still attached takes its place.
          for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (OpenController(i)) break;
        }
        out = {Event::Kind::InputChanged};
        return true;
      case SDL_CONTROLLERAXISMOTION:
        // Events from controllers other than the one in use are ignored.
        if (e.caxis.which != state_.controllerId) return false;
        // Only the left stick feeds the joystick axes; other axes give no event.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) state_.stickX = e.caxis.value;
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) state_.stickY = e.caxis.value;
        else return false;
        state_.UpdateJoystick();
        out = {Event::Kind::InputChanged};
        return true;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP: {
        if (e.cbutton.which != state_.controllerId) return false;
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_A: SetButton(state_.joystick.buttons, 0, down); break;
          case SDL_CONTROLLER_BUTTON_B: SetButton(state_.joystick.buttons, 1, down); break;
          case SDL_CONTROLLER_BUTTON_X: SetButton(state_.joystick.buttons, 2, down); break;
          case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: SetButton(state_.joystick.buttons, 3, down); break;
          case SDL_CONTROLLER_BUTTON_DPAD_UP: state_.dpadUp = down; break;
          case SDL_CONTROLLER_BUTTON_DPAD_DOWN: state_.dpadDown = down; break;
          case SDL_CONTROLLER_BUTTON_DPAD_LEFT: state_.dpadLeft = down; break;
          case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: state_.dpadRight = down; break;
          default: return false;
        }
        state_.UpdateJoystick();
        out = {Event::Kind::InputChanged};
        return true;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            UpdateCursor();
            out = {Event::Kind::FocusGained};
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while another window has the focus never reach us.
            state_.keys.fill(0);
            // Mouse buttons are released as well, since their releases are also lost.
            state_.mouseLeft = state_.mouseRight = false;
            UpdateCursor();
            out = {Event::Kind::FocusLost};
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A size change is reported the same way as a repaint request.
            out = {Event::Kind::Exposed};
            return true;
          case SDL_WINDOWEVENT_ENTER:
          case SDL_WINDOWEVENT_LEAVE:
            // Entering or leaving the window re-decides the cursor but gives the game no event.
            UpdateCursor();
            return false;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  DeviceState& state_;
  DisplayOptions options_;
  // Chooses between the full-screen scaling option and Integer in Placement.
  ScreenMode mode_ = ScreenMode::Window;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

class TSdlMessageBox final : public IMessageBox {
 public:
  void Show(const std::string& captionUtf8, const std::string& textUtf8, MessageIcon icon) override {
    ShowMessageBoxNow(captionUtf8, textUtf8, icon);
  }
};

/// Keeps standard error quiet while it lives: the sound libraries below SDL
/// print their own complaints about a missing device, where one warning
/// line of ours is all the player should see.
class TQuietStandardError {
 public:
  // stderr is flushed first so that text already buffered reaches the real stream. If dup or open
  // fails, descriptor 2 is left as it is.
  TQuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(2);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  // Puts the saved descriptor back on 2; nothing is done when dup failed.
  ~TQuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    close(saved_);
  }
  TQuietStandardError(const TQuietStandardError&) = delete;
  TQuietStandardError& operator=(const TQuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

class TSdlAudio final : public IAudioOutput {
 public:
  ~TSdlAudio() override { Close(); }
  // Any open device is closed first. SDL may grant another rate, and SampleRate reports the one
  // granted. Playback is unpaused at once, so the callback can run as soon as Open returns.
  bool Open(int sampleRate, int bufferFrames, Callback callback) override {
    Close();
    callback_ = std::move(callback);
    SDL_AudioSpec want{}, have{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &TSdlAudio::Fill;
    want.userdata = this;
    {
      // stderr is quiet only for the duration of the open call.
      TQuietStandardError quiet;
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    }
    if (device_ == 0) return false;
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  void Close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  /// A device that was unplugged or whose sound server ended reads as closed.
  bool IsOpen() const override { return device_ != 0 && SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED; }
  int SampleRate() const override { return rate_; }
  // Lock and Unlock hold off the callback while the caller changes what it reads; with no device
  // they do nothing.
  void Lock() override {
    if (device_ != 0) SDL_LockAudioDevice(device_);
  }
  void Unlock() override {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
  }

 private:
  // Runs on SDL's audio thread. Each frame is two 16-bit samples, 4 bytes, so a 4096-byte buffer
  // is 1024 frames. Without a callback the buffer is filled with silence.
  static void Fill(void* self, Uint8* stream, int len) {
    auto* audio = static_cast<TSdlAudio*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    int frames = len / 4;
    if (audio->callback_) audio->callback_(out, frames);
    else SDL_memset(stream, 0, static_cast<size_t>(len));
  }
  Callback callback_;
  SDL_AudioDeviceID device_ = 0;
  // Reported until a device is opened.
  int rate_ = 44100;
};

/// Owns SDL's initialisation and the device state shared by display and input.
struct SdlSession {
  explicit SdlSession(const std::string& settingsFolder) {
    // With this hint SDL installs no SIGINT or SIGTERM handlers of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
      throw std::runtime_error(std::string("SDL_Init: ") + SDL_GetError());
    {
      TQuietStandardError quiet;
      // The result is not checked, so video and input work without sound; a failure then shows up
      // when TSdlAudio::Open returns false.
      SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    // Pads SDL's own database does not know: the player's mappings, in SDL's text format.
    const std::string mappings = settingsFolder + "gamecontrollerdb.txt";
    std::error_code ec;
    // The mappings file is looked for beside the settings file, and none is read when there is no
    // settings path. Passing ec keeps is_regular_file from throwing.
    if (!settingsFolder.empty() && std::filesystem::is_regular_file(mappings, ec)) {
      // SDL returns the number of mappings added, or -1 on failure.
      int added = SDL_GameControllerAddMappingsFromFile(mappings.c_str());
      if (added < 0)
        std::fprintf(stderr, "storyrun: cannot read the pad mappings in %s (%s)\n", mappings.c_str(), SDL_GetError());
      else if (added == 0)
        std::fprintf(stderr, "storyrun: %s holds no pad mapping\n", mappings.c_str());
    }
  }
  // Runs when the last owner releases the session.
  ~SdlSession() { SDL_Quit(); }
  DeviceState state;
};

/// Display and input share the device state; both keep the session alive.
class TSdlDisplayOwner final : public IDisplayOutput {
 public:
  // session_ is declared before display_, so display_ is destroyed first and SDL is still
  // initialised while TSdlDisplay frees its window.
  TSdlDisplayOwner(std::shared_ptr<SdlSession> session) : session_(std::move(session)), display_(session_->state) {}
  void SetMode(ScreenMode mode, bool zoom) override { display_.SetMode(mode, zoom); }
  void SetOptions(const DisplayOptions& options) override { display_.SetOptions(options); }
  int PictureScale() override { return display_.PictureScale(); }
  void SetTitle(const std::string& utf8) override { display_.SetTitle(utf8); }
  void SetIcon(const std::vector<uint8_t>& rgba, int w, int h) override { display_.SetIcon(rgba, w, h); }
  void Present(const uint16_t* p, int w, int h, int pitch) override { display_.Present(p, w, h, pitch); }
  void WaitEvent(uint32_t t) override { display_.WaitEvent(t); }
  bool PollEvent(Event& e) override { return display_.PollEvent(e); }
  bool Active() override { return display_.Active(); }

 private:
  std::shared_ptr<SdlSession> session_;
  TSdlDisplay display_;
};

class TSdlInputOwner final : public IInputDevices {
 public:
  // As with the display owner, input_ is destroyed before the session it reads from.
  explicit TSdlInputOwner(std::shared_ptr<SdlSession> session) : session_(std::move(session)), input_(session_->state) {}
  bool KeyDown(int code) override { return input_.KeyDown(code); }
  JoystickState Joystick() override { return input_.Joystick(); }
  bool MouseLeft() override { return input_.MouseLeft(); }
  bool MouseRight() override { return input_.MouseRight(); }

 private:
  std::shared_ptr<SdlSession> session_;
  TSdlInput input_;
};

}  // namespace

// The message also goes to stderr, so it is seen even where no dialog can appear. The box has no
// parent window and waits until it is closed.
void ShowMessageBoxNow(const std::string& captionUtf8, const std::string& textUtf8, MessageIcon icon) {
  Uint32 flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
  SDL_ShowSimpleMessageBox(flags, captionUtf8.c_str(), textUtf8.c_str(), nullptr);
}

// The settings folder is the settings file's parent with a trailing slash, left empty for an empty
// path. Display and input share one session. Failures in SDL_Init or in creating the window or
// renderer throw runtime_error out of here.
Platform MakeSdlPlatform(const std::string& settingsPath) {
  std::string folder;
  if (!settingsPath.empty()) folder = WithTrailingSlash(std::filesystem::path(settingsPath).parent_path().string());
  auto session = std::make_shared<SdlSession>(folder);
  Platform p;
  p.clock = std::make_unique<TSdlClock>();
  p.display = std::make_unique<TSdlDisplayOwner>(session);
  p.input = std::make_unique<TSdlInputOwner>(session);
  p.messageBox = std::make_unique<TSdlMessageBox>();
  p.settings = std::make_unique<TIniSettings>(settingsPath);
  p.audio = std::make_unique<TSdlAudio>();
  p.headless = false;
  return p;
}

}  // namespace platform::sdl
