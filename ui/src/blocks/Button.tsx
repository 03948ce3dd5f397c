import type { ButtonHTMLAttributes } from "react";
import "./blocks.css";

export type ButtonLook = "primary" | "outline" | "ghost";

export function Button({
  look = "outline",
  className,
  type = "button",
  ...rest
}: ButtonHTMLAttributes<HTMLButtonElement> & { look?: ButtonLook }) {
  return <button type={type} className={`button button-${look}${className ? ` ${className}` : ""}`} {...rest} />;
}
