// Colour tests for what the game draws.
export const kColours = {
  // The underwater background: blue well above red.
  blue: ([r, g, b]) => b > 90 && b > r + 40,
  // The title's yellow letters.
  yellow: ([r, g, b]) => r > 190 && g > 150 && b < 110,
  black: ([r, g, b]) => r < 12 && g < 12 && b < 12,
  // The sign-in screen's pale panel.
  pale: ([r, g, b]) => r > 200 && g > 210 && b > 220,
};

// The title screen is up: mostly underwater blue with some yellow title, not a blank or black canvas.
export function looksLikeTitle(shares) {
  return shares.blue > 0.5 && shares.yellow > 0.005 && shares.black < 0.2;
}

// The first screen the player can use is up: the title, or the sign-in screen it leads to at once (its pale
// panel on the underwater blue, with the orange buttons, which count as the title's yellow).
export function looksLikeFirstScreen(shares) {
  return looksLikeTitle(shares) ||
         (shares.blue > 0.1 && shares.pale > 0.3 && shares.yellow > 0.02 && shares.black < 0.2);
}
