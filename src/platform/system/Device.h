#pragma once
// Device services: system language, version, links, quitting, orientation,
// screen sleep, the back key and pause notifications.

#include <functional>
#include <string>
#include <vector>

// Languages the device can report (the ones the game tells apart, plus Other).
enum class SystemLanguage {
  English,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  Danish,
  Finnish,
  French,
  German,
  Italian,
  Japanese,
  Korean,
  Norwegian,
  Portuguese,
  Russian,
  Spanish,
  Swedish,
  Catalan,
  Dutch,
  Other
};

class Device {
 public:
  // From the user's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), unless overridden.
  static SystemLanguage systemLanguage();
  static void OverrideSystemLanguage(SystemLanguage lang);  // tests
  static void ClearSystemLanguageOverride();
  // Maps a locale text such as "pt_BR.UTF-8" or "zh_TW" to a language.
  static SystemLanguage LanguageFromLocale(const std::string& locale);

  // Version of the installed program ("1.0.0"), from the build.
  static std::string versionText();

  // Opens a link in the browser. Only http and https links with a host are
  // accepted (a refusal is logged and returns false); the link is handed to
  // xdg-open as its one argument, never through a shell. While links are
  // recorded (headless runs, tests) nothing is started.
  static bool OpenURL(const std::string& url);
  static bool IsOpenableURL(const std::string& url);
  static void SetRecordURLs(bool record);
  static const std::vector<std::string>& openedURLs();
  static void ClearOpenedURLs();
  // The program links are handed to ("xdg-open"; tests use their own).
  static void SetURLOpener(const std::string& program);
  // Starts a program with exactly these arguments (argv[0] looked up in PATH),
  // detached from this process. False with a reason when it could not start.
  static bool LaunchDetached(const std::vector<std::string>& argv, std::string& error);

  // Asks the frame loop to end after the current frame.
  static void Quit();
  static bool quitRequested();
  static void ClearQuitRequest();

  // Screen orientation and the orientations automatic rotation may choose.
  // A desktop has no rotation sensor: AutoRotation keeps the current screen if
  // it is allowed, else takes the first allowed one (portrait first).
  enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
  static void SetOrientation(Orientation o);
  static Orientation orientation();
  static void SetAutorotate(Orientation which, bool allowed);
  static bool autorotate(Orientation which);

  // Screen sleep time-out in seconds, or kNeverSleep / kSystemSleep.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSleep = -2;
  static void SetSleepTimeout(int seconds);
  static int sleepTimeout();
  // Holds off or allows the screen saver as set (the window calls it once made).
  static void ApplySleepTimeout();

  // The device back key (Escape, or the Android back key) went down this frame.
  static bool BackKeyDown();

  // The application was paused (minimised) or resumed; the world's components
  // get OnPause, then the listeners run.
  static void NotifyPause(bool paused);
  static int AddPauseListener(std::function<void(bool)> fn);
  static void RemovePauseListener(int id);

  // Forgets quit requests, recorded links and listeners (tests).
  static void ResetForTests();

  // How the device reaches what sits above it (the world's pause, the
  // screen's shape): wired once by whoever composes the program. Unlinked,
  // the device only keeps its own pause flag and shows nothing.
  struct Links {
    std::function<bool()> paused;
    std::function<void(bool)> setPaused;
    std::function<bool()> portrait;          // the screen is upright now
    std::function<void(bool)> showPortrait;  // turn the screen upright or flat
  };
  static void Link(Links links);
};
