import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./App";
import { createClient } from "./client/createClient";
import { installErrorHandlers } from "./client/errorLog";
import { pauseMotionWhenAway } from "./motion";
import "./styles/base.css";

installErrorHandlers();
pauseMotionWhenAway();
const client = createClient();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App client={client} />
  </StrictMode>,
);
