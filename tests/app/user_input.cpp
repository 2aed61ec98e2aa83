/*
 * Drives the program under test the way a person would, by feeding key and mouse events through
 * SendInput one event at a time. It finds the shell's windows by class name among all shown
 * windows of any program. The tray icon's tooltip and picture are read from outside. The tooltip
 * text is copied by the tooltip control into memory allocated in the shell's process. The picture
 * is captured from the screen and compared with each candidate icon drawn on the same background.
 * WaitForWindow polls a finder until it yields a window or time runs out, and every wait helper is
 * built on it.
 */
#include "tests/app/user_input.h"

#include <commctrl.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include "base/handles.h"

namespace {

// Time for the receiving program to take one input before the next; input itself is queued, so
// this only keeps a press and its release from merging into nothing for slow receivers.
constexpr DWORD kInputGapMs = 30;
// Class names of the shell's window for one tray icon, of popup menus and of common-control
// tooltips, compared exactly with what GetClassName returns.
constexpr char kTrayIconClass[] = "__winex11_tray_icon";
constexpr char kPopupMenuClass[] = "#32768";
constexpr char kTooltipClass[] = "tooltips_class32";
// Room in the shell's process for the tool record and the text it copies there.
constexpr SIZE_T kRemoteSize = 4096;
// The tool record sits at the start of the remote block and the text from byte 1024 on, so the
// control writing the text cannot overwrite the record.
constexpr SIZE_T kRemoteTextOffset = 1024;
// At most 128 wide characters, which is 256 bytes, so the text ends at byte 1280, well inside the
// 4096-byte block.
constexpr WPARAM kTooltipChars = 128;

// Each event gets its own SendInput call and a pause afterwards, so the events arrive one after
// another rather than as one batch; the results of SendInput are not checked.
void Send(std::vector<INPUT> inputs) {
  for (INPUT& input : inputs) {
    SendInput(1, &input, sizeof input);
    Sleep(kInputGapMs);
  }
}

INPUT Key(WORD virtualKey, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  // Fills in the scan code for the current keyboard layout as well, so the event carries both the
  // virtual key and the scan code.
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

INPUT Mouse(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

// The point in the 0..65535 range of absolute mouse input.
INPUT MoveTo(POINT screen) {
  INPUT input = Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // Divides by width - 1 so that the last pixel column maps to 65535: on a screen 1920 pixels
  // wide, x = 1919 gives 65535 and x = 0 gives 0.
  input.mi.dx = MulDiv(screen.x, 65535, width - 1);
  input.mi.dy = MulDiv(screen.y, 65535, height - 1);
  return input;
}

// Calls find at least once, even with a zero timeout, then again every 20 ms until it returns a
// window; returns null once the deadline has passed.
HWND WaitForWindow(const std::function<HWND()>& find, DWORD timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (HWND window = find()) return window;
    Sleep(20);
  } while (std::chrono::steady_clock::now() < deadline);
  return nullptr;
}

struct ClassSearch {
  const char* className;
  std::vector<HWND> found;
};

// Serves both the top-level and the child enumeration. It always returns TRUE, so every window is
// visited. Class names are compared only up to 63 characters.
BOOL CALLBACK CollectShownOfClass(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<ClassSearch*>(context);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string_view(className) == search->className && IsWindowVisible(window)) {
    search->found.push_back(window);
  }
  return TRUE;
}

// Shown windows of the class, top-level or child, of any program.
std::vector<HWND> ShownWindowsOfClass(const char* className) {
  ClassSearch search{className, {}};
  EnumWindows(CollectShownOfClass, reinterpret_cast<LPARAM>(&search));
  std::vector<HWND> topLevel = search.found;
  struct Parents {
    static BOOL CALLBACK Each(HWND window, LPARAM context) {
      // EnumChildWindows walks the whole subtree of each top-level window, so nested windows of
      // the class are found too.
      EnumChildWindows(window, CollectShownOfClass, context);
      return TRUE;
    }
  };
  EnumWindows(Parents::Each, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

void PressKey(WORD virtualKey) {
  Send({Key(virtualKey, false), Key(virtualKey, true)});
}

void PressKeyWithAlt(WORD virtualKey) {
  // Alt goes down first and comes up last, so the key arrives while Alt is held; releasing Alt
  // earlier would send the bare key.
  Send({Key(VK_MENU, false), Key(virtualKey, false), Key(virtualKey, true), Key(VK_MENU, true)});
}

void ClickAt(POINT screen, MouseButton button) {
  const bool left = button == MouseButton::Left;
  // The move comes first because the button events carry no coordinates and act wherever the
  // pointer is.
  Send({MoveTo(screen), Mouse(left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN),
        Mouse(left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP)});
}

void DoubleClickAt(POINT screen) {
  // Two down/up pairs separated only by the input gap, so the system counts them as a double click
  // as long as the gap stays inside its double-click time.
  Send({MoveTo(screen), Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP),
        Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)});
}

bool BringToFront(HWND window) {
  // SetForegroundWindow may be refused, so success is judged by waiting up to 2 s for the window
  // to actually become the foreground window.
  SetForegroundWindow(window);
  return WaitForWindow([window] { return GetForegroundWindow() == window ? window : nullptr; },
                       2000) != nullptr;
}

std::optional<POINT> CaptionCloseButton(HWND window) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) return std::nullopt;
  // The middle of every point of the caption's top right corner that the window calls its
  // close button.
  LONG sumX = 0, sumY = 0, count = 0;
  // Scans an area twice the caption height tall and twice the caption button width wide at the
  // window's top right corner, testing every second pixel.
  const LONG height = GetSystemMetrics(SM_CYCAPTION) * 2;
  const LONG width = GetSystemMetrics(SM_CXSIZE) * 2;
  for (LONG y = frame.top; y < frame.top + height; y += 2) {
    for (LONG x = frame.right - width; x < frame.right; x += 2) {
      DWORD_PTR hit = HTNOWHERE;
      // Asks the window itself through WM_NCHITTEST what lies at each screen point, waiting at
      // most 2 s per point if the window hangs.
      SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000, &hit);
      if (hit != HTCLOSE) continue;
      sumX += x;
      sumY += y;
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  // Averages the points that hit the close button: hits at x 100 and 102 on rows 10 and 12 give
  // (101, 11). When no point hits, the result is empty.
  return POINT{sumX / count, sumY / count};
}

POINT CenterOf(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  // Centre of the whole window rectangle, frame included; if GetWindowRect fails, the zeroed
  // rectangle gives (0, 0).
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Wine's shell shows each tray icon as a small window of its own; the program's is the only one
// on the test's display.
HWND WaitForTrayIcon(HWND /*owner*/, DWORD timeoutMs) {
  // Found only when exactly one tray icon window is shown; none, or two or more, count as not yet
  // found. The owner does not take part in the search.
  return WaitForWindow(
      []() -> HWND {
        auto icons = ShownWindowsOfClass(kTrayIconClass);
        return icons.size() == 1 ? icons.front() : nullptr;
      },
      timeoutMs);
}

HWND WaitForPopupMenu(DWORD timeoutMs) {
  return WaitForWindow(
      []() -> HWND {
        auto menus = ShownWindowsOfClass(kPopupMenuClass);
        // Takes the first shown popup menu found, whichever program shows it.
        return menus.empty() ? nullptr : menus.front();
      },
      timeoutMs);
}

namespace {

struct OwnedSearch {
  HWND owner;
  HWND found = nullptr;
};

// Stops the enumeration at the first tooltip window owned by the given window.
BOOL CALLBACK FindOwnedTooltip(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<OwnedSearch*>(context);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (std::string_view(className) == kTooltipClass &&
      GetWindow(window, GW_OWNER) == search->owner) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// The tool is keyed by the icon window; the text is copied into memory of the shell's process,
// which this process then reads.
std::string TrayIconTooltip(HWND icon) {
  // The tooltip is looked for among top-level windows owned by the icon's root window.
  OwnedSearch search{GetAncestor(icon, GA_ROOT)};
  EnumWindows(FindOwnedTooltip, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return {};
  DWORD processId = 0;
  // The icon window belongs to the shell's process, so the memory for the message is allocated and
  // read there.
  GetWindowThreadProcessId(icon, &processId);
  KernelHandle shell(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
  if (!shell) return {};
  // The tooltip control reads the tool record and writes the text inside its own address space, so
  // both need one block allocated in the shell's process.
  auto* remote = static_cast<char*>(
      VirtualAllocEx(shell.Get(), nullptr, kRemoteSize, MEM_COMMIT, PAGE_READWRITE));
  if (!remote) return {};
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = icon;
  tool.uId = reinterpret_cast<UINT_PTR>(icon);
  // Points into the remote block, so the control writes the text 1024 bytes past the record.
  tool.lpszText = reinterpret_cast<LPWSTR>(remote + kRemoteTextOffset);
  std::wstring text(kTooltipChars, L'\0');
  // The text is read back only when both the record write and the message succeed; otherwise the
  // text stays all zeros and the result is empty.
  if (WriteProcessMemory(shell.Get(), remote, &tool, sizeof tool, nullptr) &&
      SendMessageTimeoutW(search.found, TTM_GETTEXTW, kTooltipChars,
                          reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 2000, nullptr)) {
    ReadProcessMemory(shell.Get(), remote + kRemoteTextOffset, text.data(),
                      text.size() * sizeof(wchar_t), nullptr);
  }
  // The remote block is released whether or not the read took place.
  VirtualFreeEx(shell.Get(), remote, 0, MEM_RELEASE);
  text.resize(text.find(L'\0'));
  // Two bytes per wide character plus one leave room for double-byte code pages; a failed
  // conversion returns 0, which gives an empty string.
  std::string narrow(text.size() * 2 + 1, '\0');
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(),
                          static_cast<int>(narrow.size()), nullptr, nullptr);
  narrow.resize(length > 0 ? length : 0);
  return narrow;
}

namespace {

// A 32-bit top-down bitmap of the given size with a memory context to draw into.
struct Canvas {
  // The negative height makes the bitmap top-down, so bits[0] is the top-left pixel and rows
  // follow in screen order; at 32 bits each pixel is one DWORD, with no row padding.
  Canvas(HDC reference, int width, int height) : width(width), height(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    context = CreateCompatibleDC(reference);
    bitmap = CreateDIBSection(context, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits),
                              nullptr, 0);
    // The previous object is kept so the destructor can select it back before deleting the bitmap
    // and the context.
    previous = SelectObject(context, bitmap);
  }
  ~Canvas() {
    SelectObject(context, previous);
    DeleteObject(bitmap);
    DeleteDC(context);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width;
  int height;
  HDC context;
  HBITMAP bitmap;
  HGDIOBJ previous;
  DWORD* bits = nullptr;
};

// Sums the absolute differences of the three colour bytes of each pixel and ignores the top byte:
// 0x00102030 against 0x00112233 adds 1 + 2 + 3 = 6. The size of a is used for both canvases, so
// they must be the same size.
long long Difference(const Canvas& a, const Canvas& b) {
  long long sum = 0;
  for (int i = 0; i < a.width * a.height; ++i) {
    for (int shift : {0, 8, 16}) {
      sum += std::abs(static_cast<int>((a.bits[i] >> shift) & 0xFF) -
                      static_cast<int>((b.bits[i] >> shift) & 0xFF));
    }
  }
  return sum;
}

}  // namespace

int ShownTrayIcon(HWND icon, const std::string& program, const std::vector<int>& iconIds) {
  RECT rect;
  if (!GetWindowRect(icon, &rect)) return 0;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  Canvas shown(screen, width, height);
  // Copies what the screen shows inside the icon window's rectangle; the screen DC is released
  // right after.
  BitBlt(shown.context, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  if (!shown.bits) return 0;
  // The shell draws the icon in the middle of its window, on the tray's background.
  const COLORREF background = GetPixel(shown.context, 0, 0);
  const int cx = GetSystemMetrics(SM_CXSMICON);
  const int cy = GetSystemMetrics(SM_CYSMICON);
  // Loads the program file as data only, so its icon resources can be read without running any of
  // its code.
  ModuleHandle module(LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return 0;
  int closest = 0;
  long long closestDifference = 0;
  for (int id : iconIds) {
    IconHandle image(
        static_cast<HICON>(LoadImageA(module.Get(), MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, 0)));
    if (!image) continue;
    Canvas drawn(shown.context, width, height);
    GdiObject brush(CreateSolidBrush(background));
    RECT all = {0, 0, width, height};
    FillRect(drawn.context, &all, static_cast<HBRUSH>(brush.Get()));
    DrawIconEx(drawn.context, (width - cx) / 2, (height - cy) / 2, image.Get(), cx, cy, 0, nullptr,
               DI_NORMAL);
    const long long difference = Difference(shown, drawn);
    // The first id that loads is taken outright, and later ones only when strictly closer, so a
    // tie goes to the earlier id.
    if (closest == 0 || difference < closestDifference) {
      closest = id;
      closestDifference = difference;
    }
  }
  return closest;
}
