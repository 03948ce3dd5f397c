declare const __BUILD_SETTINGS__: {
  productName: string;
  version: string;
  siteUrl: string;
  discordUrl: string;
};
