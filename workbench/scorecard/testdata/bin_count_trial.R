# Reference Ginis of BinCountTrial_test.cpp. Run from the repository root:
#   Rscript workbench/scorecard/testdata/bin_count_trial.R
# One trial of the automatic bin count on the test's fixture and the split the library drew
# under the test seed (split: 'b' binned half, 'h' held-out half, '.' outside): x cut into 4
# bins over the binned half (the rule of binning_credit.R), each record scored by the
# profile interpolated at its value, each half's Gini = 2 AUC - 1 from wilcox.test.
split <- paste0("bbbbbhbb.bhhbhbbb.hhhbbbbb.bbhbhbhb.bhbbhhhh.hhhhbhhh.hbhbbhbh.bhhbhhbb.bhhhbbbh.bbbhhbbh.hbhhhhbb.h",
                "bbhbbbh.bhhbbhbh.bbhbhbhb.hhhbbhbb.hhhhbbhh.hbhhbbbb.bhhhbbbh.hhhbhhhh.hhbbhhhh.hhbbhbbb.bbhhbbhb.hh")
r <- 1:200
x <- ifelse(r %% 17 == 0, -2, ((37 * r) %% 101) / 50 - 1)
u <- ((7919 * r) %% 1000) / 1000
y <- ifelse(u < 0.15 + 0.5 * (x > 0) + 0.2 * (x == -2), 1, -1)
half <- strsplit(split, "")[[1]]
stopifnot(length(half) == 200)
b <- half == "b"
Tn <- sum(y[b] == 1); Fn <- sum(y[b] == -1)
woe <- function(t,f) log(((t+0.5)/(f+0.5))*((Fn+0.5)/(Tn+0.5)))
pass <- function(v, yy, nb, nmiss) {
  k <- length(v); minSize <- max(2, (k-nmiss) %/% nb); maxB <- if (nmiss > 0) nb+1 else nb
  g <- integer(k); number <- 1; tb <- 0; fb <- 0
  for (i in 1:k) { g[i] <- number; if (yy[i]==1) tb <- tb+1 else fb <- fb+1
    if (i == k) break
    cl <- if (v[i]==v[i+1]) FALSE else if (nb <= 0) TRUE else if ((v[i]==-2) != (v[i+1]==-2)) TRUE else
      if ((tb==0 || fb==0) && yy[i]==yy[i+1]) FALSE else (number < maxB && tb+fb >= minSize)
    if (cl) { number <- number+1; tb <- 0; fb <- 0 } }
  g }
binstats <- function(v, yy, g) {
  do.call(rbind, lapply(split(seq_along(v), g), function(p) { t <- sum(yy[p]==1); f <- sum(yy[p]==-1); w <- woe(t,f)
    lo <- min(p); hi <- max(p)
    data.frame(p=t/(t+f), x=NA, term=(t/Tn-f/Fn)*w, n=t+f, woe=w, pos=(lo+hi)%/%2, first=lo, last=hi) })) }
profile <- function(r) {
  e <- rbind(r$up, r$down); pure <- e$p == 0 | e$p == 1
  ex <- ifelse(pure, e$lo, e$x); extra <- e[pure,]; extra$x <- extra$hi
  ent <- rbind(transform(e, x=ex), extra); ranges <- e[pure, c("lo","hi")]
  ent <- ent[order(ent$x),]; keep <- logical(nrow(ent)); last <- NA
  for (i in seq_len(nrow(ent))) { xx <- ent$x[i]
    inside <- nrow(ranges) > 0 && any(xx > ranges$lo & xx < ranges$hi)
    if (i == 1 || !(xx == last || inside)) { keep[i] <- TRUE; last <- xx } }
  ent[keep,] }
v <- x[b]; o <- order(v); vs <- v[o]; ys <- y[b][o]; nmiss <- sum(vs == -2); k <- length(vs)
up <- binstats(vs, ys, pass(vs, ys, 4, nmiss)); up$x <- vs[up$pos]; up$lo <- vs[up$first]; up$hi <- vs[up$last]
rv <- rev(vs); ry <- rev(ys); down <- binstats(rv, ry, pass(rv, ry, 4, nmiss))
lo <- k + 1 - down$last; hi <- k + 1 - down$first
down$x <- vs[(lo+hi)%/%2]; down$lo <- vs[lo]; down$hi <- vs[hi]
p <- profile(list(up = up, down = down))
s <- approx(p$x, p$p, x, rule = 2, ties = "ordered")$y
gini <- function(s, yy) {
  w <- suppressWarnings(wilcox.test(s[yy == 1], s[yy == -1], exact = FALSE))$statistic
  as.numeric(2 * w / (sum(yy == 1) * sum(yy == -1)) - 1) }
cat("profile:\n"); print(p[, c("x", "p")], digits = 17)
cat("binned:", sprintf("%.17g", gini(s[b], y[b])), " held:", sprintf("%.17g", gini(s[half == "h"], y[half == "h"])), "\n")
