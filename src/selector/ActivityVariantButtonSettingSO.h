#pragma once
// Timing of the selection glow shared by the glow buttons of the cards.

struct ActivityVariantButtonSettingSO {
  float alphaPingPongSpeed = 0.5f;    // alpha per second of the glow's pulse
  float minimunPingPongAlpha = 0.6f;  // lowest alpha of the pulse
  float turnOffSelectedSpeed = 4;     // alpha per second while fading out
  float turnOnSelectedSpeed = 6;      // alpha per second while fading in

  // The game's settings (defaults; one asset shared by every card).
  static ActivityVariantButtonSettingSO& Game() {
    static ActivityVariantButtonSettingSO so;
    return so;
  }
};
